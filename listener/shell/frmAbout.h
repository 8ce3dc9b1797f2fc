#pragma once
#include "platform/ui/Form.h"
#include "platform/win32/RegistryConstants.h"

#include <QString>

class QLabel;
class QPushButton;

namespace listener {

// The About box: the program's title and version, and a button that starts the system
// information program named in the machine's registry. Its one failure path ends in a message.
class frmAbout : public ui::Form {
public:
    explicit frmAbout(QWidget* owner = nullptr);

    // Where the system information program is registered, below HKEY_LOCAL_MACHINE.
    static const QString SysInfoPathKey; // value "PATH": the program itself
    static const QString SysInfoLocationKey; // value "MSINFO": its folder
    static const QString UnavailableText;

    // Reads one value of `path` below `root` (opened for reading only) into `text`: a string
    // value gives its text without a terminating zero, a number gives it in decimal, any other
    // type leaves `text` alone. True when the value was read; false, with `text` emptied, when
    // the key does not open or the value cannot be read.
    static bool GetKeyValue(win32::HKEY root, const QString& path, const QString& name, QString& text);

    // Starts the registered system information program, or says it is unavailable.
    void StartSysInfo();

    QLabel* lblTitle() const { return m_lblTitle; }
    QLabel* lblVersion() const { return m_lblVersion; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdSysInfo() const { return m_cmdSysInfo; }

protected:
    void Form_Load() override;

private:
    QLabel* m_lblTitle;
    QLabel* m_lblVersion;
    QPushButton* m_cmdOK;
    QPushButton* m_cmdSysInfo;
};

} // namespace listener
