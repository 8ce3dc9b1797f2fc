// The main window's menus: "&File", "&ZuduZuru" and "&Help".
#include "listener/shell/frmMain.h"

#include "listener/shell/DetachedProgram.h"
#include "listener/shell/frmAbout.h"

#include "platform/ui/TrayIcon.h"
#include "platform/vb/StepRunner.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace listener {

namespace {

// Builds the window's menu bar and carries out its four commands. createMenus makes each command
// through menuItem and ties its triggered signal to the matching click procedure. Each procedure
// does its work in the steps of a StepRunner named after it, so a failed statement goes to
// ErrorHandler under that label instead of escaping into Qt's event loop.
QAction* menuItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromUtf8(name));
    return item;
}

} // namespace

void frmMain::createMenus()
{
    // Qt's parent chain owns everything made here: the window owns the bar, the bar its menus and
    // each menu its actions, so the stored pointers must not be deleted.
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("mnuMain"));
    QMenu* file = m_menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    m_mnuMinToTray = menuItem(file, "mnuMinToTray", QStringLiteral("&Minimise to Tray"));
    m_mnuSave = menuItem(file, "mnuSave", QStringLiteral("&Save Template"));
    QMenu* server = m_menuBar->addMenu(QStringLiteral("&ZuduZuru"));
    server->setObjectName(QStringLiteral("ZuduZuru"));
    // The ampersand marks the access key and is not shown: this reads "Start DataGate server" with
    // G as its key.
    m_mnuStartServer = menuItem(server, "mnuStartServer", QStringLiteral("Start Data&Gate server"));
    QMenu* help = m_menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    m_mnuHelpAbout = menuItem(help, "mnuHelpAbout", QStringLiteral("&About"));

    connect(m_mnuMinToTray, &QAction::triggered, this, [this] { mnuMinToTray_Click(); });
    connect(m_mnuSave, &QAction::triggered, this, [this] { mnuSave_Click(); });
    connect(m_mnuStartServer, &QAction::triggered, this, [this] { mnuStartServer_Click(); });
    connect(m_mnuHelpAbout, &QAction::triggered, this, [this] { mnuHelpAbout_Click(); });
}

void frmMain::mnuMinToTray_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuMinToTray_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Without a notification area a hidden window could not be found again: it is minimised.
    proc.step([&] {
        if (ui::isTrayAvailable())
            Hide();
        else
            showMinimized();
    });
    // A step of its own, so the settings are applied and saved even when hiding the window failed.
    proc.step([&] { UpdateApplicationState(); });
}

void frmMain::mnuSave_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuSave_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Registration is looked up at the click, so one put in by setRegistration after the menus
    // were built is used.
    proc.step([&] { registration().SaveMappingTemplate(); });
}

void frmMain::mnuStartServer_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuStartServer_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // An empty or wrong command fails here and nothing is shown.
    proc.step([&] { startDetached(DataServerPath(), HiddenWindow); });
}

void frmMain::mnuHelpAbout_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuHelpAbout_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        // The dialog lives only as long as this step, so it has to be shown modally.
        frmAbout about(this);
        about.ShowModal();
    });
}

} // namespace listener
