#pragma once
#include "platform/ui/Form.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace ui {
class TrayIcon;
}

namespace listener {

class frmMain;

// The program's start: a window that is never shown. Its load puts the program's icon into the
// notification area, creates and loads the main window hidden and applies the command line;
// after that it only answers the icon: a left (or double) click shows the main window, a right
// click pops up "Maximise" / "Shut Down ". Unloading it removes the icon; the program ends
// when it is unloaded. On a desktop without a notification area the main window is shown at
// start and closing it shuts the program down.
class frmSystemTray : public ui::Form {
public:
    static const QString TrayTip;

    // `commandLine`: the program's arguments joined by single blanks.
    explicit frmSystemTray(QString commandLine = {}, QWidget* parent = nullptr);
    ~frmSystemTray() override;

    // The mode that an argument text asks for: "auto" 2, "configure" 3, other text 2 (compared
    // whole and without case); none for an empty text, which leaves the stored mode in force.
    static std::optional<int32_t> modeForCommandLine(const QString& commandLine);

    // Error routine: appends a record for the failure in vb::Err() to "Error.log" under `label`
    // and answers vb::ResumeNext.
    int ErrorHandler(const QString& label);

    // The main window, through which other windows reach it; empty before the load and after
    // "Shut Down ".
    frmMain* m_frmMain() const { return m_main.get(); }

    ui::TrayIcon* trayIcon() const { return m_trayIcon.get(); }
    QMenu* mnuTray() const { return m_mnuTray; }
    QAction* mnuTrayMaximise() const { return m_mnuTrayMaximise; }
    QAction* mnuTrayShutDown() const { return m_mnuTrayShutDown; }

    // Puts the icon of `window` into the notification area with `tip`, or the window's caption
    // when `tip` is empty; RemoveTrayIcon takes it away.
    void AddTrayIcon(ui::Form& window, const QString& tip);
    void RemoveTrayIcon();

    void mnuTrayMaximise_Click();
    void mnuTrayShutDown_Click();

protected:
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Form_Unload(int& cancel) override;

private:
    void trayClicked(int click);

    QString m_commandLine;
    std::unique_ptr<frmMain> m_main;
    std::unique_ptr<ui::TrayIcon> m_trayIcon;
    QMenu* m_mnuTray;
    QAction* m_mnuTrayMaximise;
    QAction* m_mnuTrayShutDown;
};

} // namespace listener
