/*
 * Builds the main window's menu bar from the design table and ties four commands to their
 * handlers. The constructor finds the actions by object name once the bar exists, then connects
 * them. Each handler runs its work as steps of a StepRunner, which reports failures to the
 * window's error routine; the work itself is done by the window, its registration, the About box
 * or a separate process.
 */
#include "listener/shell/MainMenus.h"

#include "listener/shell/DetachedProgram.h"
#include "listener/shell/frmAbout.h"
#include "listener/shell/frmMain.h"
#include "listener/shell/frmMainDesign.h"

#include "platform/ui/TrayIcon.h"
#include "platform/vb/StepRunner.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace listener {

MainMenus::MainMenus(frmMain& window) : m_window(window)
{
    m_menuBar = ui::buildMenuBar(window, "mnuMain", design::menus);
    // These names must match the design table: an action that is not found comes back as nullptr
    // and could not be connected.
    m_mnuMinToTray = command("mnuMinToTray");
    m_mnuSave = command("mnuSave");
    m_mnuStartServer = command("mnuStartServer");
    m_mnuHelpAbout = command("mnuHelpAbout");

    // The window is the context object, so Qt drops these connections when it is destroyed.
    QObject::connect(m_mnuMinToTray, &QAction::triggered, &window, [this] { mnuMinToTray_Click(); });
    QObject::connect(m_mnuSave, &QAction::triggered, &window, [this] { mnuSave_Click(); });
    QObject::connect(m_mnuStartServer, &QAction::triggered, &window, [this] { mnuStartServer_Click(); });
    QObject::connect(m_mnuHelpAbout, &QAction::triggered, &window, [this] { mnuHelpAbout_Click(); });
}

QAction* MainMenus::command(const char* name) const
{
    return m_menuBar->findChild<QAction*>(QString::fromUtf8(name));
}

void MainMenus::mnuMinToTray_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuMinToTray_Click"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    // Without a notification area a hidden window could not be found again: it is minimised.
    proc.step([&] {
        if (ui::isTrayAvailable())
            m_window.Hide();
        else
            m_window.showMinimized();
    });
    // Comes after the hiding or minimising, so the window is dealt with before the settings are
    // applied.
    proc.step([&] { m_window.UpdateApplicationState(); });
}

void MainMenus::mnuSave_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuSave_Click"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] { m_window.registration().SaveMappingTemplate(); });
}

void MainMenus::mnuStartServer_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuStartServer_Click"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    // An empty or wrong command fails here and nothing is shown.
    proc.step([&] { startDetached(m_window.DataServerPath(), HiddenWindow); });
}

void MainMenus::mnuHelpAbout_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.mnuHelpAbout_Click"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] {
        // Lives on the stack, so it is destroyed as soon as the modal call returns.
        frmAbout about(&m_window);
        about.ShowModal();
    });
}

} // namespace listener
