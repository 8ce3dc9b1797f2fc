/*
 * Runs the launcher's main window: a wizard of tabbed pages, a console and the buttons that start
 * installers. The constructor builds the named controls, makes the page objects, connects the
 * buttons and fills the window from the settings; the first show completes captions and hints.
 * Many clicks just change the active page or are passed on to a page object, and controls are
 * looked up by name when needed. BeginInstallerWait and EndInstallerWait bracket a wait, sharing
 * m_waiting and FWaitInstallerId, and the window refuses to close in between.
 */
#include "launcher/CdSetupUnit1.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/HtmlViewer.h"
#include "launcher/InstallPage.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/LegacyHandlers.h"
#include "launcher/LogoAnimation.h"
#include "launcher/PageControl.h"
#include "launcher/ProcessCallBack.h"
#include "launcher/SettingsFile.h"
#include "launcher/SettingsText.h"
#include "launcher/SystemUpdatesPage.h"
#include "launcher/VersionCheck.h"
#include "launcher/ViewReadme.h"
#include "platform/win32/ErrorMode.h"
#include "platform/win32/Paths.h"
#include "support/StkPushdPopd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>

#include <array>
#include <functional>

namespace {

using namespace settings;

// Used twice: bindHandlers connects these buttons to the help file, and FormShow hides them when
// no help path is set. A name added here gets both.
constexpr std::array<const char*, 4> kHelpButtons{"Button4", "Button5", "Button7", "ViewAdminHelpFileButton"};
constexpr std::array<const char*, 5> kReadmeButtons{"WelcomeViewReadmeButton", "Button8", "Button3", "Button2",
                                                    "Button6"};

QFont formFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    // A size in pixels does not follow the screen's DPI, so the text stays in proportion to the
    // window's fixed 590 x 517 pixels.
    font.setPixelSize(11);
    return font;
}

} // namespace

TMainForm::TMainForm(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quorvane Setup Launcher"));
    setFont(formFont());
    setFixedSize(590, 517);
    // The controls must exist before the lookups below, which find them by name.
    BuildMainFormControls(*this);
    m_wizardPages = &FormControl<PageControl>(*this, "WizardPages");
    m_console = &FormControl<QPlainTextEdit>(*this, "consoleRichText");
    m_stopWaitingPanel = &FormControl<QFrame>(*this, "stopWaitingPanel");
    m_titlePanel = &FormControl<QLabel>(*this, "TitlePanel");
    m_logo = &FormControl<LogoAnimation>(*this, "LogoAnimation");
    m_systemUpdates = std::make_unique<SystemUpdatesPage>(*this, *this);
    m_installPage = std::make_unique<InstallPage>(*this, *this, *m_wizardPages);
    m_legacy = std::make_unique<LegacyHandlers>(*this, *this);
    // bindHandlers dereferences m_systemUpdates and m_legacy, so the page objects are made first.
    // construct comes last, as it uses the members set above.
    bindHandlers();
    // The window opens in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    construct();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

// The error mode belongs to the whole process, so the change outlasts the window. Flags that were
// already set are kept, since the new one is added to the old mode.
void TMainForm::FormDestroy()
{
    // Reading the mode clears it; it is set again with the fault box suppressed.
    const win32::UINT mode = win32::SetErrorMode(0);
    win32::SetErrorMode(mode | win32::SEM_NOGPFAULTERRORBOX);
}

void TMainForm::bindHandlers()
{
    // The handlers run long after this function has returned. Their captured references name the
    // objects owned by m_systemUpdates and m_legacy, not anything local, so those objects must not
    // be replaced while the window is in use.
    SystemUpdatesPage& updates = *m_systemUpdates;
    LegacyHandlers& legacy = *m_legacy;
    // One row for each button; a handler may serve several, such as the two buttons that open the
    // updates page. The names must match those of the built controls.
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"WelcomeNextButton", [this] { WelcomeNextButtonClick(); }},
        {"SystemUpdatesButton1", [this] { SystemUpdatesButton1Click(); }},
        {"SystemUpdatesButton2", [this] { SystemUpdatesButton1Click(); }},
        {"GotoAtlavieInstallButton", [this] { GotoAtlavieInstallButtonClick(); }},
        {"InstallAtlavieNextButton", [this] { InstallAtlavieNextButtonClick(); }},
        {"InstallSampleDataNextButton", [this] { InstallSampleDataNextButtonClick(); }},
        {"InstallMDAC21Button2", [&updates] { updates.InstallClick(kMDACPath); }},
        {"NetFrameworkInstallButton", [&updates] { updates.InstallClick(kNetFrameworkInstallPath); }},
        {"WindowsInstallerButton", [&updates] { updates.InstallClick(kWindowsInstallerPath); }},
        {"MSXMLButton", [&updates] { updates.InstallClick(kMsxml3InstallPath); }},
        {"WindowsScriptButton", [&updates] { updates.InstallClick(kScriptingInstallPath); }},
        {"StopWaitingButton", [this] { StopWaitingButtonClick(); }},
        {"InstallAtlavieDemoButton", [this] { m_installPage->InstallClick(); }},
        {"FinishCloseButton", [this] { TopCloseButtonClick(); }},
        {"InstallSampleDataButton", [this] { InstallSampleDataButtonClick(); }},
        {"InstallAtlavieButton", [&legacy] { legacy.InstallAtlavieButtonClick(); }},
        {"ViewReadme", [this] { ViewReadmeClick(); }},
        {"Button1", [&legacy] { legacy.Button1Click(); }},
        {"ShapeFileBDEButton", [&legacy] { legacy.ShapeFileBDEButtonClick(); }},
        {"CheckSQLiteButton", [] {}},
        {"InstallDCOMButton", [&legacy] { legacy.InstallDCOMButtonClick(); }},
        {"InstallMDAC21Button", [&updates] { updates.InstallClick(kMDACPath); }},
        {"InstallMDAC20Button", [&legacy] { legacy.InstallMDAC20ButtonClick(); }},
        {"SupportExploreButton", [&legacy] { legacy.SupportExploreButtonClick(); }},
        {"SysUpdExploreButton", [&legacy] { legacy.SysUpdExploreButtonClick(); }},
        {"ExploreNT4SPButton", [&legacy] { legacy.ExploreNT4SPButtonClick(); }},
        {"InstallMDAC20Button2", [&legacy] { legacy.InstallMDAC20ButtonClick(); }},
        {"InstallShFolderButton", [&legacy] { legacy.InstallShFolder2ButtonClick(); }},
        {"InstallHTMLHelpUpdateButton", [&legacy] { legacy.InstallHTMLHelpUpdateButtonClick(); }},
        {"InstallCommonControlsUpdateButton", [&legacy] { legacy.InstallCommonControlsUpdateButtonClick(); }},
        {"InstallDCOMButton2", [&legacy] { legacy.InstallDCOMButtonClick(); }},
        {"ShapeFileSupportButton2", [&legacy] { legacy.ShapeFileBDEButtonClick(); }},
        {"TopCloseButton", [this] { TopCloseButtonClick(); }},
    };
    const auto bind = [this](const char* name, std::function<void()> handler) {
        // The connection keeps its own copy of the handler, because the table is local to this
        // function.
        connect(button(name), &QPushButton::clicked, this, [handler = std::move(handler)] { RunHandler(handler); });
    };
    for (const auto& [name, handler] : handlers)
        bind(name, handler);
    for (const char* readme : kReadmeButtons)
        bind(readme, [this] { ViewReadmeClick(); });
    for (const char* help : kHelpButtons)
        bind(help, [this] { ViewAdminHelpFileButtonClick(); });
    connect(m_wizardPages, &PageControl::changed, this, [this] { RunHandler([this] { WizardPagesChange(); }); });
}

void TMainForm::construct()
{
    m_stopWaitingPanel->setFixedWidth(0);
    m_systemUpdates->ReadSettings();
    FHideFinishNextButton = ReadSettingBool(kMisc, kHideFinishNextButton, false);
    if (FHideFinishNextButton)
        button("InstallAtlavieNextButton")->setEnabled(false);
    const std::string title = ReadSettingString(kMisc, kTitle, kTitleDefault);
    m_titlePanel->setText(DisplayText(title));
    AddConsoleLine("Setup Launcher for " + title + " started");

    const std::string folder = ProgramFolder();
    // The guard is a named local, so it lasts until construct returns and covers loadIcon and
    // loadPages, whose page paths, such as cdsetup\welcome.htm, are relative.
    const quorvane::Y2001M08::filedir::StkPushdPopd<char> guard(folder.c_str());
    // A clip that cannot be played leaves the logo panel empty; start-up goes on.
    m_logo->SetFileName(folder + "\\" + ReadSettingString(kMisc, kLogoPath, kLogoPathDefault));
    m_logo->SetActive(true);
    // A missing or unreadable icon, unlike a clip that cannot be played, ends construction: the
    // exception leaves the constructor and loadPages is not reached.
    loadIcon();
    loadPages();
}

void TMainForm::loadIcon()
{
    const std::string iconPath = ReadSettingString(kMisc, kIconPath, kIconPathDefault);
    const QString iconFile = QString::fromStdString(win32::nativePath(iconPath));
    if (iconPath.empty() || !QFileInfo(iconFile).isFile())
        throw LauncherError("EFOpenError", "Cannot open file \"" + iconPath + "\"");
    QImageReader reader(iconFile, "ico");
    // With detection off only the ICO decoder is tried, so another image format stored under this
    // name counts as invalid.
    reader.setAutoDetectImageFormat(false);
    const QImage icon = reader.read();
    if (icon.isNull())
        throw LauncherError("EInvalidGraphic", "Icon image is not valid");
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

void TMainForm::loadPages()
{
    const auto viewer = [this](const char* name) -> HtmlViewer& { return FormControl<HtmlViewer>(*this, name); };
    viewer("WelcomeHTMLViewer").LoadFromFile("cdsetup\\welcome.htm");
    viewer("InstallAtlavieHTMLViewer").LoadFromFile("cdsetup\\instatl.htm");
    // The same switch decides where InstallAtlavieNextButtonClick leads, so a hidden sample data
    // page is also left out of the way through the wizard.
    if (kSampleDataPageSwitchedOn)
        viewer("InstallSampleDataHTMLViewer").LoadFromFile("cdsetup\\instsamp.htm");
    else
        m_wizardPages->setTabVisible(page("DemoWizardDataInstall"), false);

    // Either the updates tab shows from the start, or it is hidden and a second setting decides
    // whether SystemUpdatesButton1 is shown to bring it up.
    const bool showUpdates = ReadSettingBool(kMisc, kShowSystemUpdatesByDefault, false);
    m_wizardPages->setTabVisible(page("SystemUpdatesSheet"), showUpdates);
    if (!showUpdates && ReadSettingBool(kMisc, kShowSystemUpdatesAdvancedButton, false))
        button("SystemUpdatesButton1")->show();

    viewer("FinishHTMLViewer").LoadFromFile("cdsetup\\finish.htm");
    // Loaded even when the tab is hidden, because SystemUpdatesButton1Click can reveal it later
    // and loads nothing itself.
    viewer("SystemUpdatesHTMLViewer").LoadFromFile("cdsetup\\sysupd.htm");
    m_wizardPages->setActivePage(page("DemoWizardWelcomeSheet"));
}

void TMainForm::AddConsoleLine(const std::string& text)
{
    m_console->appendPlainText(DisplayText(text));
    // Moving both the cursor and the scroll bar to the end brings the new line into view, wherever
    // the user had clicked or scrolled.
    QTextCursor cursor = m_console->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_console->setTextCursor(cursor);
    m_console->ensureCursorVisible();
    m_console->verticalScrollBar()->setValue(m_console->verticalScrollBar()->maximum());
    // The window thread may stay busy after this line, so it is painted now.
    m_console->viewport()->repaint();
}

// Must run only once, which showEvent ensures: it appends the product name to the text already on
// the install button, so a second run would add the name again.
void TMainForm::FormShow()
{
    const std::string application = ReadSettingString(kHintsOrDisable, kApplication, kApplicationLabelAtShow);
    SetHint(button("InstallAtlavieDemoButton"), DisplayText(LaunchHint(application)));
    setWindowTitle(DisplayText(ReadSettingString(kMisc, kCaption, kCaptionDefault)));
    FProductName = ReadSettingString(kMisc, kProductNameWithoutCompanyVersion, kProductNameDefault);
    QPushButton* install = button("InstallAtlavieDemoButton");
    install->setText(install->text() + QLatin1Char(' ') + DisplayText(FProductName));
    m_wizardPages->setTabCaption(page("DemoWizardAtlavieInstall"), DisplayText("Install " + FProductName + " -->"));
    m_systemUpdates->ApplyLabels();
    // An empty help path leaves the help buttons without a target. The setting is read again at
    // the click.
    if (ReadSettingString(kMisc, kHelpFilePath, kHelpFilePathAtShow).empty()) {
        for (const char* name : kHelpButtons)
            button(name)->hide();
    }
    CheckSystemUpdates();
}

// Runs at each activation of the window, so the updates are checked again when the user comes back
// from another program.
void TMainForm::FormActivate()
{
    CheckSystemUpdates();
}

void TMainForm::WizardPagesChange()
{
    CheckSystemUpdates();
}

bool TMainForm::CheckSystemUpdates()
{
    return m_systemUpdates->CheckSystemUpdates();
}

int TMainForm::CheckSystemUpdate(const std::string& id, QPushButton* control)
{
    return m_systemUpdates->CheckSystemUpdate(id, control);
}

bool TMainForm::DontWaitResults() const
{
    return m_systemUpdates->DontWaitResults();
}

// A true result from the check leads to the updates page first, a false one straight to the
// install page.
void TMainForm::WelcomeNextButtonClick()
{
    if (CheckSystemUpdates())
        SystemUpdatesButton1Click();
    else
        GotoAtlavieInstallButtonClick();
}

void TMainForm::SystemUpdatesButton1Click()
{
    // loadPages may have hidden the tab, so it is made visible before it becomes the active page.
    m_wizardPages->setTabVisible(page("SystemUpdatesSheet"), true);
    m_wizardPages->setActivePage(page("SystemUpdatesSheet"));
}

void TMainForm::GotoAtlavieInstallButtonClick()
{
    m_wizardPages->setActivePage(page("DemoWizardAtlavieInstall"));
}

void TMainForm::InstallAtlavieNextButtonClick()
{
    m_wizardPages->setActivePage(page(kSampleDataPageSwitchedOn ? "DemoWizardDataInstall" : "DemoWizardFinishSheet"));
}

void TMainForm::InstallSampleDataNextButtonClick()
{
    m_wizardPages->setActivePage(page("DemoWizardFinishSheet"));
}

void TMainForm::ViewReadmeClick()
{
    // The form is a local object and is gone once this handler returns. It gets its file name
    // before FormShow is called.
    TShowReadmeForm readme(this);
    readme.SetReadmeFileName(ProgramFolder() + "\\readme.htm");
    readme.FormShow();
    ShowReadmeModal(readme);
}

void TMainForm::ViewAdminHelpFileButtonClick()
{
    const std::string path = ProgramFolder() + "\\" + ReadSettingString(kMisc, kHelpFilePath, kHelpFilePathAtClick);
    const win32::HINSTANCE opened =
        RunShellExecute(WindowHandle(), nullptr, path, nullptr, nullptr, win32::SW_SHOWNORMAL);
    // A failed launch becomes a console line with its reason, not an exception, so no error box
    // appears.
    if (!ShellOpened(opened))
        AddConsoleLine("Could not open help file " + win32::nativePath(path) + ": " + ShellFailureReason(opened));
}

void TMainForm::InstallSampleDataButtonClick()
{
    m_legacy->InstallSampleDataButtonClick();
}

// Closing goes through closeEvent, so the two buttons bound to this handler are refused during an
// installer wait as well.
void TMainForm::TopCloseButtonClick()
{
    close();
}

win32::HWND TMainForm::WindowHandle()
{
    return HandleOf(this);
}

// Puts the window into its waiting state. EndInstallerWait has to follow on every way out, or the
// wizard stays disabled and the window cannot be closed. The id is the settings key of the
// installer's label, stored so that EndInstallerWait can look the label up again.
void TMainForm::BeginInstallerWait(const std::string& id)
{
    FWaitInstallerId = id;
    const std::string label = ReadSettingString(kHintsOrDisable, id.c_str(), "");
    button("StopWaitingButton")->show();
    // Clears a stop asked for during an earlier wait, so that it does not count for this one.
    TheProcessCallBack().StopRequested = false;
    AddConsoleLine("Launching installer: " + label);
    AddConsoleLine("Waiting (please follow launched installer prompts) ... ");
    m_stopWaitingPanel->setFixedWidth(145);
    m_waiting = true;
    setWizardEnabled(false);
}

void TMainForm::EndInstallerWait()
{
    const std::string label = ReadSettingString(kHintsOrDisable, FWaitInstallerId.c_str(), "");
    button("StopWaitingButton")->hide();
    setWizardEnabled(true);
    m_stopWaitingPanel->setFixedWidth(0);
    m_waiting = false;
    AddConsoleLine("Finished waiting for installer: " + label);
}

// Gives the disabled wizard a visible sign, a filled background and italic text, and takes both
// away again when it is enabled.
void TMainForm::setWizardEnabled(bool enabled)
{
    auto& wizard = FormControl<QFrame>(*this, "Panel1");
    if (enabled) {
        // A default palette drops the colour set below and lets the wizard inherit its colours
        // again.
        wizard.setPalette(QPalette());
    } else {
        QPalette palette = wizard.palette();
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Inactive, QPalette::Midlight));
        wizard.setPalette(palette);
    }
    wizard.setAutoFillBackground(!enabled);
    QFont font = wizard.font();
    font.setItalic(!enabled);
    wizard.setFont(font);
    wizard.setEnabled(enabled);
    // In Qt a widget that was disabled explicitly stays disabled when its parent is enabled, so
    // these viewers have to be switched in both directions here.
    FormControl<HtmlViewer>(*this, "InstallAtlavieHTMLViewer").setEnabled(enabled);
    FormControl<HtmlViewer>(*this, "SystemUpdatesHTMLViewer").setEnabled(enabled);
}

// Only asks for the stop: the flag is raised, and the window keeps its waiting state until
// EndInstallerWait runs.
void TMainForm::StopWaitingButtonClick()
{
    AddConsoleLine("Stopping wait for installer to complete ...");
    TheProcessCallBack().StopRequested = true;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // While an installer is waited for, the wait's own loop keeps the window; closing now
    // would leave a wait that nobody can stop.
    if (m_waiting) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The show-time set-up runs once; later shows (a restore after minimising) skip it.
    if (!event->spontaneous() && !m_shown) {
        // Set before the call, so a FormShow that throws is not run again at the next show.
        m_shown = true;
        RunHandler([this] { FormShow(); });
    }
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        RunHandler([this] { FormActivate(); });
    // The event still reaches the base class after the check, so Qt's own handling of activation
    // is kept.
    return QWidget::event(event);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the active page's default button, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Hidden and disabled buttons are passed over, and the first match wins. click() emits the
        // same signal as the mouse, so the handler bound in bindHandlers runs. Without a match the
        // key goes on to QWidget.
        for (QPushButton* candidate : m_wizardPages->activePage()->findChildren<QPushButton*>()) {
            if (candidate->isDefault() && candidate->isEnabled() && candidate->isVisible()) {
                candidate->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

// FormControl yields a reference, so callers of page and button use the pointer without testing it
// for null.
QWidget* TMainForm::page(const char* name) const
{
    return &FormControl<QWidget>(*this, name);
}

QPushButton* TMainForm::button(const char* name) const
{
    return &FormControl<QPushButton>(*this, name);
}
