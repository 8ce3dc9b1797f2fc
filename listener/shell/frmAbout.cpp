/*
 * Shows the program's title and version, and starts the system information program found through
 * the registry. The constructor lays out the controls with provisional texts, and Form_Load puts
 * the real title and version in their place. The System Info button runs StartSysInfo, which reads
 * a path with GetKeyValue and hands it to startProgram. Those helpers report failure by returning
 * false, so StartSysInfo alone decides when the user is told.
 */
#include "listener/shell/frmAbout.h"

#include "listener/shell/DetachedProgram.h"
#include "listener/shell/ProgramInfo.h"

#include "platform/ui/ControlPlacement.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Registry.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

namespace listener {

namespace {

// Room for a value, in characters.
constexpr win32::DWORD ValueBufferSize = 1024;

// Starts `program` on its own, in a normal window, and lets it run. False when it did not start.
bool startProgram(const QString& program)
{
    try {
        // The quotes keep a path with spaces together as one program name. Only a vb::Error
        // becomes false here; any other exception travels on to StartSysInfo's catch-all.
        startDetached(u'"' + program + u'"', NormalWindow);
        return true;
    } catch (const vb::Error&) {
        return false;
    }
}

bool fileExists(const QString& windowsPath)
{
    const std::string native = win32::nativePath(windowsPath.toStdString());
    // With an error code the check does not throw: a missing file, a folder or an unreadable path
    // all give false.
    std::error_code error;
    return !native.empty() && std::filesystem::is_regular_file(native, error);
}

} // namespace

const QString frmAbout::SysInfoPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString frmAbout::SysInfoLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");
const QString frmAbout::UnavailableText = QStringLiteral("System Information Is Unavailable At This Time");

frmAbout::frmAbout(QWidget* owner)
    : ui::Form(QStringLiteral("frmAbout"), owner),
      m_lblTitle(new QLabel(QStringLiteral("Application Title"), this)),
      m_lblVersion(new QLabel(QStringLiteral("Version"), this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdSysInfo(new QPushButton(QStringLiteral("&System Info..."), this))
{
    // A fixed dialog border without minimise or maximise, kept out of the task bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("About Quorvane Portvigil"));
    setFixedSize(382, 237);

    auto* picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(programIcon().pixmap(32, 32));
    ui::place(*picIcon, 240, 240, 540, 540);

    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    ui::place(*m_lblTitle, 1050, 240, 3885, 480);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    ui::place(*m_lblVersion, 1050, 780, 3885, 225);
    auto* lblDescription = new QLabel(QStringLiteral("App Description"), this);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    ui::place(*lblDescription, 1050, 1125, 3885, 1170);
    auto* lblDisclaimer = new QLabel(QStringLiteral("Warning: ..."), this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    ui::place(*lblDisclaimer, 255, 2625, 3870, 825);

    // The etched separator above the buttons.
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    ui::place(*line, 84, 2430, 5309, 30);

    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // A focused auto-default button in a Qt dialog takes over Enter; with this off on both
    // buttons, Enter stays with OK wherever the focus is.
    m_cmdOK->setAutoDefault(false);
    ui::place(*m_cmdOK, 4245, 2625, 1260, 345);
    m_cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    m_cmdSysInfo->setAutoDefault(false);
    ui::place(*m_cmdSysInfo, 4260, 3075, 1245, 345);
    // The design's buttons are sized for another system's font: each grows to show its whole
    // caption, leftwards from its right edge, and the box grows to hold it.
    int bottom = 0;
    for (QPushButton* button : {m_cmdOK, m_cmdSysInfo}) {
        const QSize wanted = button->sizeHint().expandedTo(button->size());
        // QRect's right() is left + width - 1, hence the + 1. A button at x 283 and 84 wide ends
        // at 367; if it needs 100 it moves to x 267 and still ends at 367.
        button->setGeometry(button->geometry().right() + 1 - wanted.width(), button->y(), wanted.width(),
                            wanted.height());
        bottom = std::max(bottom, button->geometry().bottom() + 1);
    }
    // Leaves 8 pixels below the lowest button but never goes under the design height: a bottom of
    // 240 gives 248, one of 220 stays at 237. The width is unchanged because the buttons grow
    // leftwards.
    setFixedSize(382, std::max(237, bottom + 8));
    // Enter and Esc both close the box.
    setDefaultButton(m_cmdOK);
    setCancelButton(m_cmdOK);

    connect(m_cmdOK, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("frmAbout.cmdOK_Click"), [this] { Unload(); }); });
    connect(m_cmdSysInfo, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("frmAbout.cmdSysInfo_Click"), [this] { StartSysInfo(); }); });
}

void frmAbout::Form_Load()
{
    setCaption(QStringLiteral("About ") + programTitle());
    m_lblVersion->setText(QStringLiteral("Version ") + programVersionText());
    m_lblTitle->setText(programTitle());
}

bool frmAbout::GetKeyValue(win32::HKEY root, const QString& path, const QString& name, QString& text)
{
    // Reading is all the box needs, so the key is opened for nothing more.
    win32::HKEY key{};
    if (win32::RegOpenKeyExA(root, path.toStdString().c_str(), 0, win32::access::KEY_READ, &key) != 0) {
        text.clear();
        return false;
    }
    std::array<win32::BYTE, ValueBufferSize> buffer{};
    // Passes the buffer's capacity in and gets the stored byte count back. A value longer than
    // 1024 bytes makes the query fail, so it is reported as unreadable, not cut short.
    win32::DWORD size = ValueBufferSize;
    win32::DWORD type = 0;
    const win32::LONG answer =
        win32::RegQueryValueExA(key, name.toStdString().c_str(), nullptr, &type, buffer.data(), &size);
    // Closed before the answer is looked at, so the failure return below does not leak the key.
    win32::RegCloseKey(key);
    if (answer != 0) {
        text.clear();
        return false;
    }
    // The stored size of a string normally counts its terminating zero, but a value may be written
    // without one, so a last byte is dropped only when it is zero.
    size_t length = size;
    if (length > 0 && buffer[length - 1] == 0)
        --length;
    if (type == win32::regtype::REG_SZ) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(buffer.data()), static_cast<qsizetype>(length));
    } else if (type == win32::regtype::REG_DWORD) {
        uint32_t number = 0;
        // Puts the number together lowest byte first: 01 02 00 00 gives 1 + 2 * 256 = 513. It
        // counts up to size, not length, since a zero last byte belongs to the number.
        for (size_t index = 0; index < 4 && index < size; ++index)
            number |= uint32_t(buffer[index]) << (8 * index);
        text = QString::number(number);
    }
    return true;
}

void frmAbout::StartSysInfo()
{
    // Any failure on the way ends in the same message.
    try {
        QString program;
        // The folder value is tried only when this one cannot be read; a path that is read but
        // does not start goes straight to the message.
        if (GetKeyValue(win32::HKEY_LOCAL_MACHINE, SysInfoPathKey, QStringLiteral("PATH"), program)) {
            if (startProgram(program))
                return;
        } else if (GetKeyValue(win32::HKEY_LOCAL_MACHINE, SysInfoLocationKey, QStringLiteral("MSINFO"), program)) {
            // This value holds just a folder, so the program's file name is added and the file
            // looked for before it is started.
            program += QStringLiteral("\\MSINFO32.EXE");
            if (fileExists(program) && startProgram(program))
                return;
        }
    } catch (...) {
    }
    ui::MsgBox(UnavailableText, ui::vbOKOnly);
}

} // namespace listener
