#pragma once
#include <QString>

namespace listener {

class MainWindowServices;

// "Portvigil_RegistrationLog.txt" in the template store: every step of every registration,
// appended as 8-bit text with CR LF. A new file starts with its header line. The file is
// opened and closed for each message; a message that cannot be written is lost silently.
class RegistrationLog {
public:
    static constexpr const char* FileName = "Portvigil_RegistrationLog.txt";

    explicit RegistrationLog(MainWindowServices& window) : m_window(window) {}

    // Appends the message and CR LF.
    void WriteLog(const QString& message);

private:
    MainWindowServices& m_window;
};

} // namespace listener

namespace GeneralRoutines {

// The name of the user the listener runs as, blanks trimmed; empty (and a record in
// "Error.log") when it cannot be read.
QString NTDomainUserName();

} // namespace GeneralRoutines
