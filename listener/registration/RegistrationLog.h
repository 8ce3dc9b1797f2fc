#pragma once
#include <QString>

#include <string>

namespace listener {

class MainWindowServices;

// "Portvigil_RegistrationLog.txt" in the template store: every step of every registration,
// appended as UTF-8 text with CR LF. A new file starts with its header line. The file is
// opened once for a session of lines (a document's registration) and closed at its end: each
// line is handed to the file as it comes, so every line of a document is in the file before
// the next document is taken. A file deleted or a store moved meanwhile is opened afresh; a
// message that cannot be written is lost silently.
class RegistrationLog {
public:
    static constexpr const char* FileName = "Portvigil_RegistrationLog.txt";

    explicit RegistrationLog(MainWindowServices& window) : m_window(window) { }
    ~RegistrationLog();
    RegistrationLog(const RegistrationLog&) = delete;
    RegistrationLog& operator=(const RegistrationLog&) = delete;

    // Appends the message and CR LF.
    void WriteLog(const QString& message);
    // Ends the session of lines: the file is closed until the next line.
    void endSession();

private:
    // The open file for the native path, opened (and started with its header) when need be;
    // -1 when it cannot be.
    int file(const std::string& native);

    // Whether the open file is still the one under its name: told by the watch on it and on
    // its folder (nothing happened to either since the last look), else looked at.
    bool stillNamed(const std::string& native);
    // Watches the file just opened and its folder: a deletion, a rename or a replacement of
    // either is an event. The watch of an earlier session is kept while nothing happened.
    void watch(const std::string& native);
    // Reads the events waiting; whether there were any.
    bool drained();
    // The message as UTF-8 and CR LF, into m_line.
    void utf8Line(const QString& message);

    MainWindowServices& m_window;
    int m_file = -1;
    int m_watch = -1; // inotify, read without waiting
    int m_watches[2] = {-1, -1}; // the file's and its folder's
    std::string m_watchedPath;
    bool m_watched = false; // the watches stand for the file under m_watchedPath
    bool m_look = false; // the file's name is looked at with the next line, whatever the watch says
    std::string m_path;
    QString m_store; // the template store the open file is in
    std::string m_line; // the line being written
};

} // namespace listener

namespace GeneralRoutines {

// The name of the user the listener runs as, blanks trimmed; empty (and a record in
// "Error.log") when it cannot be read.
QString NTDomainUserName();

} // namespace GeneralRoutines
