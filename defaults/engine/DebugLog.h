#pragma once
#include <QByteArray>
#include <QString>

#include <string>

namespace defaults {

// The engine's trace file "debug.txt". It lives in the component's folder, as clients expect,
// unless QUORVANE_LOG_FOLDER names the folder for every log; a library folder is usually
// read-only on Linux, so when that folder cannot be written the file goes to this system's
// per-user data folder ($XDG_DATA_HOME/quorvane) instead (win32::logFolder).
//
// Each message is one record as VB's Write # wrote it: a double quote, the message unchanged
// (inner quotes and line breaks included), a double quote, CR LF; UTF-8.
//
// The file is shared by every engine object of the process: each write is appended under a
// lock with the file opened and closed around it, so two objects tracing at once interleave
// their writes but never lose them, and one object switching its trace off closes nothing for
// another. A creation gathers its records (record()) and writes them at its end in one go.
//
// Nothing here fails: a trace that cannot be written is skipped, since a trace must never be
// the reason a record is not created.
class DebugLog {
public:
    static constexpr const char* FileName = "debug.txt";

    // The folder the file is written in, and the file's full path.
    static std::string folder();
    static std::string path();

    // Deletes the file; a file that is not there or cannot be deleted is left alone.
    static void remove();
    static void remove(const std::string& path);

    // Starts a fresh file for the next creation and keeps the last ones: the file becomes
    // "debug.1.txt", that one "debug.2.txt" and so on; the oldest beyond KeptFiles goes. So the
    // trace of a creation that failed is still there after the next document. Without a file
    // (the last creation traced nothing) the kept ones stay as they are.
    static constexpr int KeptFiles = 10;
    static void rotate(const std::string& path);

    // Appends one record; false when the file could not be opened or written. A writer that
    // traces a lot finds the file's path() once and hands it in.
    static bool append(const QString& message);
    static bool append(const std::string& path, const QString& message);
    // The record of one message, as append() writes it; and records gathered so, written at once.
    static QByteArray record(const QString& message);
    // Appends the record of one message to records gathered so.
    static void appendRecord(QByteArray& records, const QString& message);
    static bool appendRecords(const std::string& path, const QByteArray& records);
};

} // namespace defaults
