#pragma once
// The launcher's main window: the title bar with the logo animation, the wizard pages and the
// console at the foot. Controls carry their original names (objectName), so tests and the
// rest of the launcher find them with findChild.
#include "platform/win32/WindowHooks.h"

#include <QWidget>

#include <cstdint>
#include <string>

class HtmlViewer;
class LogoAnimation;
class PageControl;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The sample-data page is switched off: its tab stays hidden and the install page's Next
// goes straight to the finish page.
inline constexpr bool kSampleDataPageSwitchedOn = false;

class TMainForm : public QWidget {
    Q_OBJECT

public:
    // Builds the window and runs the construction steps: reads the settings, starts the logo,
    // loads the icon and the pages. A missing page file or an unreadable icon throws; the
    // current folder is the program folder only while the steps run.
    explicit TMainForm(QWidget* owner = nullptr);
    ~TMainForm() override;

    // Appends a line to the console, keeps it in view and repaints at once.
    void AddConsoleLine(const std::string& text);

    // Event handlers, bound to their controls and window events.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void WizardPagesChange();
    void WelcomeNextButtonClick();
    void SystemUpdatesButton1Click();
    void GotoAtlavieInstallButtonClick();
    void InstallAtlavieNextButtonClick();
    void InstallSampleDataNextButtonClick();

    // The five system-update buttons: an administrator check, then the installer opened
    // through the shell or run and waited for, as Misc/DontWaitResults says.
    void InstallMDAC21ButtonClick();
    void InstallNetButton2Click();
    void WindowsInstallerButtonClick();
    void MSXMLButtonClick();
    void WindowsScriptButtonClick();
    void StopWaitingButtonClick();
    // The main product's install through the installer service.
    void InstallAtlavieDemoButtonClick();

    // The readme window (a new one for each click) and the help file.
    void WelcomeViewReadmeButtonClick();
    void ViewReadmeClick();
    void ViewAdminHelpFileButtonClick();
    // The switched-off sample-data install.
    void InstallSampleDataButtonClick();

    // The legacy page and the hidden fixed-path update buttons, which nothing shows.
    void InstallAtlavieButtonClick();
    void Button1Click();
    void InstallDCOMButtonClick();
    void InstallDCOMButton2Click();
    void InstallMDAC20ButtonClick();
    void InstallMDAC20Button2Click();
    void InstallCommonControlsUpdateButtonClick();
    void InstallHTMLHelpUpdateButtonClick();
    void InstallShFolder2ButtonClick();
    void InstallBDEButtonClick();
    void ShapeFileBDEButtonClick();
    void SupportExploreButtonClick();
    void SysUpdExploreButtonClick();
    void ExploreNT4SPButtonClick();
    void CheckSQLiteButtonClick() {}
    void TitlePanelClick() {}
    void stopWaitingPanelClick() {}
    void CloseButtonPanelDblClick() {}
    void Panel10DblClick() {}

    // Closes the window, which ends the program.
    void TopCloseButtonClick();
    // At destruction: no system fault box for the rest of the process.
    void FormDestroy();

    // The waiting state around a run of an installer (wizard area disabled, "Stop Waiting"
    // shown) and the console lines that go with it.
    void BeginInstallerWait(const std::string& id);
    void EndInstallerWait();
    void LogReturnCode(const std::string& id, int32_t code);
    bool Waiting() const { return m_waiting; }

    // The version checks of the five system updates: true when any update is required.
    bool CheckSystemUpdates();
    // One update's check: 1 when it is required.
    int CheckSystemUpdate(const std::string& id, QPushButton* button);

    const std::string& ProductName() const { return FProductName; }
    bool DontWaitResults() const { return FDontWaitResults; }
    const std::string& WaitInstallerId() const { return FWaitInstallerId; }
    bool HideFinishNextButton() const { return FHideFinishNextButton; }
    bool HideSysUpdNextButton() const { return FHideSysUpdNextButton; }

    PageControl* WizardPages() const { return m_wizardPages; }

    // This window as the owner that message boxes and the shell calls are given.
    win32::HWND WindowHandle();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void installSystemUpdate(const char* id, const char* defaultPath, const char* noRightsMessage);
    void installFixedPathUpdate(const char* noRightsMessage, const char* tail);
    void openFolder(const char* verb, const char* tail);
    // Opens the installer's log in the configured viewer and says on the console whether it did.
    void openLogFile(const std::string& logPath);
    void construct();
    QWidget* page(const char* name) const;
    QPushButton* button(const char* name) const;
    HtmlViewer* viewer(const char* name) const;

    std::string FProductName;
    bool FDontWaitResults = false;
    std::string FWaitInstallerId;
    bool FHideFinishNextButton = false;
    bool FHideSysUpdNextButton = false;

    PageControl* m_wizardPages = nullptr;
    QPlainTextEdit* m_console = nullptr;
    QFrame* m_stopWaitingPanel = nullptr;
    QLabel* m_titlePanel = nullptr;
    LogoAnimation* m_logo = nullptr;
    bool m_shown = false;
    bool m_waiting = false;
};

// Sets a control's hint: kept in its "hint" property and shown as its tool tip unless the
// control does not show hints (property "showHint" false).
void SetHint(QWidget* control, const QString& hint);
QString HintOf(const QWidget* control);
