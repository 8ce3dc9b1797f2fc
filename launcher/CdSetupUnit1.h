#pragma once
// The launcher's main window: the title bar with the logo animation, the wizard pages and the
// console at the foot. The window holds the wizard's navigation, the console and the waiting
// state; the system updates page, the product install page and the legacy handlers are
// classes of their own that it wires to their controls. Controls carry their original names
// (objectName), so tests and the rest of the launcher find them with findChild.
#include "launcher/InstallerHost.h"
#include "launcher/MainFormLayout.h"
#include "platform/win32/WindowHooks.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class InstallPage;
class LegacyHandlers;
class LogoAnimation;
class PageControl;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class SystemUpdatesPage;

// The sample-data page is switched off: its tab stays hidden and the install page's Next
// goes straight to the finish page.
inline constexpr bool kSampleDataPageSwitchedOn = false;

class TMainForm : public QWidget, public InstallerHost {
    Q_OBJECT

public:
    // Builds the window and runs the construction steps: reads the settings, starts the logo,
    // loads the icon and the pages. A missing page file or an unreadable icon throws; the
    // current folder is the program folder only while the steps run.
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // Appends a line to the console, keeps it in view and repaints at once.
    void AddConsoleLine(const std::string& text) override;

    // Event handlers, bound to their controls and window events.
    void FormShow();
    void FormActivate();
    void WizardPagesChange();
    void WelcomeNextButtonClick();
    void SystemUpdatesButton1Click();
    void GotoAtlavieInstallButtonClick();
    void InstallAtlavieNextButtonClick();
    void InstallSampleDataNextButtonClick();
    void StopWaitingButtonClick();
    // The readme window (a new one for each click) and the help file.
    void ViewReadmeClick();
    void ViewAdminHelpFileButtonClick();
    // The switched-off sample-data install.
    void InstallSampleDataButtonClick();
    // Closes the window, which ends the program.
    void TopCloseButtonClick();
    // At destruction: no system fault box for the rest of the process.
    void FormDestroy();

    // The waiting state around a run of an installer (wizard area disabled, "Stop Waiting"
    // shown) and the console lines that go with it.
    void BeginInstallerWait(const std::string& id) override;
    void EndInstallerWait() override;
    bool Waiting() const { return m_waiting; }

    // The version checks of the five system updates: true when any update is required.
    bool CheckSystemUpdates();
    // One update's check: 1 when it is required.
    int CheckSystemUpdate(const std::string& id, QPushButton* button);

    const std::string& ProductName() const { return FProductName; }
    bool DontWaitResults() const;

    PageControl* WizardPages() const { return m_wizardPages; }

    // This window as the owner that message boxes and the shell calls are given.
    win32::HWND WindowHandle() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void bindHandlers();
    void construct();
    void loadIcon();
    void loadPages();
    void setWizardEnabled(bool enabled);
    QWidget* page(const char* name) const;
    QPushButton* button(const char* name) const;

    std::string FProductName;
    bool FHideFinishNextButton = false;
    std::string FWaitInstallerId;

    PageControl* m_wizardPages = nullptr;
    QPlainTextEdit* m_console = nullptr;
    QFrame* m_stopWaitingPanel = nullptr;
    QLabel* m_titlePanel = nullptr;
    LogoAnimation* m_logo = nullptr;
    std::unique_ptr<SystemUpdatesPage> m_systemUpdates;
    std::unique_ptr<InstallPage> m_installPage;
    std::unique_ptr<LegacyHandlers> m_legacy;
    bool m_shown = false;
    bool m_waiting = false;
};
