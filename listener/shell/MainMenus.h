#pragma once
class QAction;
class QMenuBar;

namespace listener {

class frmMain;

// The main window's menus: "&File" ("&Minimise to Tray", "&Save Template"), "&ZuduZuru"
// ("Start Data&Gate server") and "&Help" ("&About"). Each command is a procedure of the window
// with its error routine.
class MainMenus {
public:
    // Makes the menu bar in the window and connects its commands.
    explicit MainMenus(frmMain& window);

    QMenuBar* menuBar() const { return m_menuBar; }
    QAction* mnuMinToTray() const { return m_mnuMinToTray; }
    QAction* mnuSave() const { return m_mnuSave; }
    QAction* mnuStartServer() const { return m_mnuStartServer; }
    QAction* mnuHelpAbout() const { return m_mnuHelpAbout; }

    // Hides the window and applies the settings screen.
    void mnuMinToTray_Click();
    void mnuSave_Click();
    // Starts the configured ZuduZuru server command, without a shell, and lets it run.
    void mnuStartServer_Click();
    // The About box, modal over the window.
    void mnuHelpAbout_Click();

private:
    QAction* command(const char* name) const;

    frmMain& m_window;
    QMenuBar* m_menuBar = nullptr;
    QAction* m_mnuMinToTray = nullptr;
    QAction* m_mnuSave = nullptr;
    QAction* m_mnuStartServer = nullptr;
    QAction* m_mnuHelpAbout = nullptr;
};

} // namespace listener
