#include "launcher/CdSetupUnit1.h"

#include "launcher/AdminRights.h"
#include "launcher/ApplicationErrors.h"
#include "launcher/HtmlViewer.h"
#include "launcher/LaunchHelpers.h"
#include "launcher/LogoAnimation.h"
#include "launcher/MsiInstall.h"
#include "launcher/PageControl.h"
#include "launcher/ProcessCallBack.h"
#include "launcher/SampleData.h"
#include "launcher/SettingsFile.h"
#include "launcher/SettingsText.h"
#include "launcher/VersionCheck.h"
#include "launcher/ViewReadme.h"
#include "platform/win32/EnvironmentStrings.h"
#include "platform/win32/ErrorMode.h"
#include "platform/win32/MessageBoxTypes.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Msi.h"
#include "platform/win32/Paths.h"
#include "platform/win32/WindowHooks.h"
#include "support/RunProcessAndWait.h"
#include "support/StkPushdPopd.h"
#include "support/SystemHelpers.h"
#include "support/tCallContext.h"
#include "support/tStackVirtStr.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <array>

namespace {

using namespace settings;

struct UpdateButton {
    const char* id;
    const char* button;
    const char* labelAtShow;
};

// In the order the checks run and the show-time set-up walks them.
constexpr std::array<UpdateButton, 5> kUpdateButtons{{
    {kMDACPath, "InstallMDAC21Button2", "Launch MDAC System Update"},
    {kMsxml3InstallPath, "MSXMLButton", "Launch MSXML3 System Update"},
    {kWindowsInstallerPath, "WindowsInstallerButton", "Launch Windows Installer System Update"},
    {kScriptingInstallPath, "WindowsScriptButton", "Launch Windows Scripting System Update"},
    {kNetFrameworkInstallPath, "NetFrameworkInstallButton", "Launch .NET Framework System Update"},
}};

constexpr const char* kNoRightsFirstLine = "You are not running under a user account with Local Administrator rights.\n";
const std::string kNoRightsMdac = std::string(kNoRightsFirstLine)
    + "System updates such as MDAC require local administrator rights to install (though not to run).\n.\n";
const std::string kNoRightsNet = std::string(kNoRightsFirstLine)
    + "System updates such as the .NET framework update require local administrator rights to install (though not "
      "to run).\n.\n";
// The Windows Installer, MSXML and Scripting updates share the shell folder update's text.
const std::string kNoRightsShellFolder = std::string(kNoRightsFirstLine)
    + "System updates such as the shell folder update require local administrator rights to install (though not to "
      "run).\n.\n";

constexpr std::array<const char*, 4> kHelpButtons{"Button4", "Button5", "Button7", "ViewAdminHelpFileButton"};

// The waiting state for the life of one installer run, ended however the run ends.
class InstallerWait {
public:
    InstallerWait(TMainForm& form, const std::string& id)
        : m_form(form)
    {
        m_form.BeginInstallerWait(id);
    }
    ~InstallerWait()
    {
        try {
            m_form.EndInstallerWait();
        } catch (...) {
            ShowException(std::current_exception());
        }
    }
    InstallerWait(const InstallerWait&) = delete;
    InstallerWait& operator=(const InstallerWait&) = delete;

private:
    TMainForm& m_form;
};

QFont formFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    return font;
}

QFrame* panel(QWidget* parent, const char* name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    return frame;
}

QFrame* spacer(QWidget* parent, const char* name, int width)
{
    QFrame* frame = panel(parent, name);
    frame->setFixedWidth(width);
    return frame;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {})
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty())
        SetHint(button, hint);
    return button;
}

void makeBold(QPushButton* button)
{
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
}

// A wizard page: the content above, the foot bar (44 pixels) below.
struct Page {
    QFrame* sheet;
    QVBoxLayout* content;
    QHBoxLayout* foot;
};

Page makePage(const char* name)
{
    auto* sheet = new QFrame;
    sheet->setObjectName(QString::fromLatin1(name));
    sheet->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* content = new QVBoxLayout;
    layout->addLayout(content, 1);
    auto* bar = new QWidget(sheet);
    bar->setFixedHeight(44);
    auto* foot = new QHBoxLayout(bar);
    foot->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    return {sheet, content, foot};
}

HtmlViewer* makeViewer(QWidget* parent, const char* name)
{
    auto* viewer = new HtmlViewer(parent);
    viewer->setObjectName(QString::fromLatin1(name));
    viewer->setFrameStyle(QFrame::Box | QFrame::Plain);
    return viewer;
}

QString fromSettings(const std::string& text)
{
    return DisplayText(text);
}

} // namespace

void SetHint(QWidget* control, const QString& hint)
{
    control->setProperty("hint", hint);
    const QVariant shows = control->property("showHint");
    control->setToolTip(!shows.isValid() || shows.toBool() ? hint : QString());
}

QString HintOf(const QWidget* control)
{
    return control->property("hint").toString();
}

TMainForm::TMainForm(QWidget* owner)
    : QWidget(owner)
{
    buildForm();
    // The window opens in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    construct();
}

TMainForm::~TMainForm()
{
    FormDestroy();
}

void TMainForm::FormDestroy()
{
    // Reading the mode clears it; it is set again with the fault box suppressed.
    const win32::UINT mode = win32::SetErrorMode(0);
    win32::SetErrorMode(mode | win32::SEM_NOGPFAULTERRORBOX);
}

void TMainForm::WelcomeViewReadmeButtonClick()
{
    ViewReadmeClick();
}

void TMainForm::ViewReadmeClick()
{
    TShowReadmeForm readme(this);
    readme.SetReadmeFileName(ProgramFolder() + "\\readme.htm");
    readme.FormShow();
    ShowReadmeModal(readme);
}

void TMainForm::ViewAdminHelpFileButtonClick()
{
    const std::string path = ProgramFolder() + "\\" + ReadSettingString(kMisc, kHelpFilePath, kHelpFilePathAtClick);
    const win32::HINSTANCE opened = RunShellExecute(WindowHandle(), nullptr, path, nullptr, nullptr, win32::SW_SHOWNORMAL);
    if (!ShellOpened(opened))
        AddConsoleLine("Could not open help file " + win32::nativePath(path) + ": " + ShellFailureReason(opened));
}

void TMainForm::openLogFile(const std::string& logPath)
{
    const std::string viewer = ReadSettingString(kMisc, kTextLogfileViewer, kTextLogfileViewerDefault);
    const std::string log = win32::nativePath(logPath);
    // The Windows text viewers do not exist here: the desktop opens the log as it opens any
    // text file. Another viewer is a program of the user's, given the log's native path.
    const bool desktop = IsWindowsTextViewer(viewer);
    const win32::HINSTANCE opened = desktop
        ? RunShellExecute(WindowHandle(), nullptr, log, nullptr, nullptr, win32::SW_SHOWNORMAL)
        : RunShellExecute(WindowHandle(), nullptr, viewer, QuotePath(log).c_str(), nullptr, win32::SW_SHOWNORMAL);
    if (ShellOpened(opened))
        AddConsoleLine("Launched log file viewer");
    else if (desktop)
        AddConsoleLine("Could not open log file " + log + ": " + ShellFailureReason(opened));
    else
        AddConsoleLine("Could not launch log file viewer " + viewer + " for " + log + ": " + ShellFailureReason(opened));
}

win32::HWND TMainForm::WindowHandle()
{
    return HandleOf(this);
}

void TMainForm::InstallSampleDataButtonClick()
{
    const std::string folder = ProgramFolder();
    const quorvane::Y2001M08::filedir::StkPushdPopd<char> guard(folder.c_str());
    const int files = ReadSettingInteger(kSampleData, kNumFiles, kNumFilesDefault);
    const uint64_t totalBytes
        = static_cast<uint64_t>(int64_t{ReadSettingInteger(kSampleData, kTotalFileSizeInKB, kTotalFileSizeInKBDefault)} * 1024);
    uint64_t required = 0;
    uint64_t freeBytes = 0;
    if (!IsDiskSpaceSufficientForTotal("C:\\", files, totalBytes, &required, &freeBytes)) {
        const bool allowed = IsDiskSpaceOverrideAllowed();
        const std::string text = InsufficientDiskSpaceText(freeBytes, required, allowed);
        const int answer = win32::MessageBoxA(WindowHandle(), text.c_str(), "Insufficient disk space",
                                              allowed ? win32::mb::OKCANCEL : win32::mb::OK);
        if (!allowed || answer != win32::id::OK)
            return;
    }
    if (RunShellExecute(nullptr, nullptr, "regedit.exe", "/s cdsetup\\mergeaft.reg", nullptr, win32::SW_SHOWNORMAL) < 32)
        throw LauncherError("Exception", "Unable to merge data registry settings");
    if (RunShellExecute(nullptr, nullptr, "cdsetup\\copysamp.bat", folder.c_str(), nullptr, win32::SW_SHOWNORMAL) < 32)
        throw LauncherError("Exception", "Unable to run 'copysamp' batch file");
    button("InstallSampleDataButton")->setDefault(false);
    button("InstallSampleDataNextButton")->setDefault(true);
}

namespace {
constexpr const char* kSuggestAdministrator
    = "It is suggested you have your 'system administrator' assign youlocal administrator rights on this machine, at "
      "least on a temporary basis.";
const std::string kNoRightsAtlavie = std::string(kNoRightsFirstLine)
    + "Atlavie normally requires 'local administrator' rights to install (though not to run).\n.\n" + kSuggestAdministrator;
const std::string kNoRightsDcom = std::string(kNoRightsFirstLine)
    + "System updates such as DCOM95 require local administrator rights to install (though not to run).\n.\n"
    + kSuggestAdministrator;
const std::string kNoRightsMdac20 = std::string(kNoRightsFirstLine)
    + "System updates such as MDAC 2.0 require local administrator rights to install (though not to run).\n.\n";
const std::string kNoRightsCommonControls = std::string(kNoRightsFirstLine)
    + "System updates such as Common Controls 4.71 require local administrator rights to install (though not to "
      "run).\n.\n"
    + kSuggestAdministrator;
const std::string kNoRightsHtmlHelp = std::string(kNoRightsFirstLine)
    + "System updates such as HTML Help 1.3 equire local administrator rights to install (though not to run).\n.\n"
    + kSuggestAdministrator;
} // namespace

void TMainForm::installFixedPathUpdate(const char* noRightsMessage, const char* tail)
{
    if (!HasAdminRights()) {
        win32::MessageBoxA(WindowHandle(), noRightsMessage, "Warning", win32::mb::OK);
        return;
    }
    RunShellExecute(nullptr, nullptr, ProgramFolder() + tail, nullptr, nullptr, win32::SW_SHOWNORMAL);
}

void TMainForm::openFolder(const char* verb, const char* tail)
{
    RunShellExecute(nullptr, verb, ProgramFolder() + tail, nullptr, nullptr, win32::SW_SHOWNORMAL);
}

void TMainForm::InstallAtlavieButtonClick()
{
    installFixedPathUpdate(kNoRightsAtlavie.c_str(), "\\Atl3\\Setup.exe");
}

void TMainForm::Button1Click()
{
    RunShellExecute(nullptr, "explore", ProgramFolder(), nullptr, nullptr, win32::SW_SHOWNORMAL);
}

void TMainForm::InstallDCOMButtonClick()
{
    installFixedPathUpdate(kNoRightsDcom.c_str(), "\\Support\\SysUpd\\DCOM95.exe");
}

void TMainForm::InstallDCOMButton2Click()
{
    InstallDCOMButtonClick();
}

void TMainForm::InstallMDAC20ButtonClick()
{
    installFixedPathUpdate(kNoRightsMdac20.c_str(), "\\support\\system_updates\\mdac\\2.0\\mdac20p2.exe");
}

void TMainForm::InstallMDAC20Button2Click()
{
    InstallMDAC20ButtonClick();
}

void TMainForm::InstallCommonControlsUpdateButtonClick()
{
    installFixedPathUpdate(kNoRightsCommonControls.c_str(), "\\Support\\SysUpd\\401COMUPD.EXE");
}

void TMainForm::InstallHTMLHelpUpdateButtonClick()
{
    installFixedPathUpdate(kNoRightsHtmlHelp.c_str(), "\\Support\\SysUpd\\HHUPD.EXE");
}

void TMainForm::InstallShFolder2ButtonClick()
{
    installFixedPathUpdate(kNoRightsShellFolder.c_str(),
                           "\\support\\system_updates\\os_specific\\winnt4\\shfolder\\ShFolder.Exe");
}

void TMainForm::InstallBDEButtonClick()
{
    ShapeFileBDEButtonClick();
}

void TMainForm::ShapeFileBDEButtonClick()
{
    RunShellExecute(nullptr, nullptr, ProgramFolder() + "\\support\\bde\\setup.exe", nullptr, nullptr,
                    win32::SW_SHOWNORMAL);
}

void TMainForm::SupportExploreButtonClick()
{
    openFolder("open", "\\support\\misc");
}

void TMainForm::SysUpdExploreButtonClick()
{
    openFolder("open", "\\support\\sysupd");
}

void TMainForm::ExploreNT4SPButtonClick()
{
    openFolder("explore", "\\nt4sp5");
}

void TMainForm::TopCloseButtonClick()
{
    close();
}

void TMainForm::buildForm()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Quorvane Setup Launcher"));
    setFont(formFont());
    setFixedSize(590, 517);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Title bar.
    QFrame* top = panel(this, "TopPanel");
    top->setFixedHeight(56);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(spacer(top, "RightTopSpacerPanel", 12));
    m_titlePanel = new QLabel(QStringLiteral("Atlavie Explorer 1.3.3"), top);
    m_titlePanel->setObjectName(QStringLiteral("TitlePanel"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(19);
    m_titlePanel->setFont(titleFont);
    topLayout->addWidget(m_titlePanel, 1);
    topLayout->addWidget(spacer(top, "TopBetweenSpacerPanel", 12));
    QFrame* animationPanel = spacer(top, "AnimationPanel", 194);
    auto* animationLayout = new QHBoxLayout(animationPanel);
    animationLayout->setContentsMargins(0, 0, 0, 0);
    m_logo = new LogoAnimation(animationPanel);
    m_logo->setObjectName(QStringLiteral("LogoAnimation"));
    animationLayout->addWidget(m_logo);
    topLayout->addWidget(animationPanel);
    topLayout->addWidget(spacer(top, "LogoRightSpacerPanel", 12));
    QFrame* closePanel = spacer(top, "CloseButtonPanel", 105);
    auto* closeLayout = new QHBoxLayout(closePanel);
    closeLayout->addWidget(makeButton(closePanel, "TopCloseButton", QStringLiteral("&Close")));
    closePanel->hide();
    topLayout->addWidget(closePanel);
    topLayout->addWidget(spacer(top, "LeftTopSpacerPanel", 12));
    layout->addWidget(top);

    // The wizard.
    QFrame* middle = panel(this, "Panel1");
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(3, 3, 3, 3);
    m_wizardPages = new PageControl(middle);
    m_wizardPages->setObjectName(QStringLiteral("WizardPages"));
    middleLayout->addWidget(m_wizardPages);
    layout->addWidget(middle, 1);

    Page standard = makePage("StandardSheet");
    {
        auto* row = new QHBoxLayout;
        QFrame* mainButtons = panel(standard.sheet, "MainButtonsPanel");
        auto* mainColumn = new QVBoxLayout(mainButtons);
        QPushButton* installOld = makeButton(mainButtons, "InstallAtlavieButton", QStringLiteral("&Install"));
        installOld->setDefault(true);
        makeBold(installOld);
        mainColumn->addWidget(installOld);
        mainColumn->addWidget(makeButton(mainButtons, "ViewReadme", QStringLiteral("View &Readme")));
        mainColumn->addWidget(makeButton(mainButtons, "Button1", QStringLiteral("&Explore CD")));
        mainColumn->addWidget(makeButton(mainButtons, "ShapeFileBDEButton", QStringLiteral("Install &Shapefile Support (BDE)")));
        mainColumn->addWidget(makeButton(mainButtons, "CheckSQLiteButton", QStringLiteral("Check SQLite")));
        row->addWidget(mainButtons);
        QFrame* secondary = panel(standard.sheet, "SecondaryButtonsPanel");
        auto* secondaryColumn = new QVBoxLayout(secondary);
        auto* selected = new QGroupBox(QStringLiteral("Selected System Updates:"), secondary);
        auto* selectedColumn = new QVBoxLayout(selected);
        selectedColumn->addWidget(makeButton(selected, "InstallDCOMButton", QStringLiteral("&DCOM (95)")));
        selectedColumn->addWidget(makeButton(selected, "InstallMDAC21Button", QStringLiteral("MDAC 2.&1 SP2")));
        selectedColumn->addWidget(makeButton(selected, "InstallMDAC20Button", QStringLiteral("MDAC 2.&0 SP2")));
        secondaryColumn->addWidget(selected);
        auto* folders = new QGroupBox(QStringLiteral("Open &Folder:"), secondary);
        auto* foldersColumn = new QVBoxLayout(folders);
        foldersColumn->addWidget(makeButton(folders, "SupportExploreButton", QStringLiteral("&Misc")));
        foldersColumn->addWidget(makeButton(folders, "SysUpdExploreButton", QStringLiteral("Sys&Upd")));
        QPushButton* nt4 = makeButton(folders, "ExploreNT4SPButton", QStringLiteral("NT&4 SP5"));
        nt4->hide();
        foldersColumn->addWidget(nt4);
        secondaryColumn->addWidget(folders);
        row->addWidget(secondary);
        standard.content->addLayout(row);
    }
    m_wizardPages->addPage(standard.sheet, QString());

    Page welcome = makePage("DemoWizardWelcomeSheet");
    welcome.content->addWidget(makeViewer(welcome.sheet, "WelcomeHTMLViewer"));
    welcome.foot->addWidget(makeButton(welcome.sheet, "WelcomeViewReadmeButton", QStringLiteral("View &Readme"),
                                       QStringLiteral("View 'Read Me' document with additional possibly late "
                                                      "breaking information.")));
    welcome.foot->addWidget(makeButton(welcome.sheet, "Button4", QStringLiteral("View &Help"),
                                       QStringLiteral("View administration help file for product")));
    QPushButton* advanced = makeButton(welcome.sheet, "SystemUpdatesButton1", QStringLiteral("System &Updates (advanced)"),
                                       QStringLiteral("Go to optional system updates page."));
    advanced->hide();
    welcome.foot->addWidget(advanced);
    welcome.foot->addStretch();
    QPushButton* welcomeNext = makeButton(welcome.sheet, "WelcomeNextButton", QStringLiteral("&Next -->"),
                                          QStringLiteral("Continue to next page"));
    welcomeNext->setDefault(true);
    makeBold(welcomeNext);
    welcome.foot->addWidget(welcomeNext);
    m_wizardPages->addPage(welcome.sheet, QStringLiteral("Welcome -->"));

    Page updates = makePage("SystemUpdatesSheet");
    auto* group = new QGroupBox(QStringLiteral("Updates:"), updates.sheet);
    group->setObjectName(QStringLiteral("UpdatesGroupBox"));
    auto* groupLayout = new QVBoxLayout(group);
    const std::array<std::array<const char*, 3>, 5> updateButtons{{
        {"WindowsInstallerButton", "&Windows Installer", "Microsoft Windows Installer"},
        {"MSXMLButton", "MS&XML 3.0", "Microsoft XML Parser 3.0"},
        {"WindowsScriptButton", "Windows &Scripting 5.6", "Microsoft Windows Scripting 5.6"},
        {"NetFrameworkInstallButton", ".&NET Framework", "Microsoft .NET Framework"},
        {"InstallMDAC21Button2", "MDAC", "Microsoft Data Access Components"},
    }};
    for (const auto& [name, caption, hint] : updateButtons)
        groupLayout->addWidget(makeButton(group, name, QString::fromLatin1(caption), QString::fromLatin1(hint)));
    // Fixed-path updates of older discs, hidden for good.
    const std::array<std::array<const char*, 2>, 6> hiddenUpdates{{
        {"InstallMDAC20Button2", "MDAC 2.&0 SP2"},
        {"InstallShFolderButton", "Shell &Folders 5.5"},
        {"InstallHTMLHelpUpdateButton", "&HTML Help 1.3"},
        {"InstallCommonControlsUpdateButton", "&Common Controls 4.71"},
        {"InstallDCOMButton2", "DCOM &95  1.3"},
        {"ShapeFileSupportButton2", "&BDE (for shapefile support)"},
    }};
    for (const auto& [name, caption] : hiddenUpdates) {
        QPushButton* hidden = makeButton(group, name, QString::fromLatin1(caption));
        hidden->hide();
        groupLayout->addWidget(hidden);
    }
    auto* updatesRow = new QHBoxLayout;
    updatesRow->addWidget(group);
    updatesRow->addWidget(makeViewer(updates.sheet, "SystemUpdatesHTMLViewer"), 1);
    updates.content->addLayout(updatesRow);
    updates.foot->addWidget(makeButton(updates.sheet, "Button8", QStringLiteral("View &Readme")));
    updates.foot->addWidget(makeButton(updates.sheet, "Button7", QStringLiteral("View &Help")));
    updates.foot->addStretch();
    QPushButton* gotoInstall = makeButton(updates.sheet, "GotoAtlavieInstallButton", QStringLiteral("&Application Install -->"),
                                          QStringLiteral("Continue to main application install page"));
    gotoInstall->setDefault(true);
    updates.foot->addWidget(gotoInstall);
    m_wizardPages->addPage(updates.sheet, QStringLiteral("System Updates -->"));

    Page install = makePage("DemoWizardAtlavieInstall");
    auto* installRow = new QHBoxLayout;
    QPushButton* installButton = makeButton(install.sheet, "InstallAtlavieDemoButton", QStringLiteral("&Install"),
                                            QStringLiteral("Cick here to launch the main application installer"));
    installButton->setDefault(true);
    makeBold(installButton);
    installRow->addWidget(installButton);
    auto* logFile = new QCheckBox(QStringLiteral("Write Log File"), install.sheet);
    logFile->setObjectName(QStringLiteral("LogFileCheckBox"));
    logFile->setChecked(true);
    logFile->hide();
    installRow->addWidget(logFile);
    installRow->addStretch();
    install.content->addLayout(installRow);
    install.content->addWidget(makeViewer(install.sheet, "InstallAtlavieHTMLViewer"), 1);
    install.foot->addWidget(makeButton(install.sheet, "Button3", QStringLiteral("View &Readme")));
    install.foot->addWidget(makeButton(install.sheet, "ViewAdminHelpFileButton", QStringLiteral("View &Help")));
    QPushButton* updatesFromInstall = makeButton(install.sheet, "SystemUpdatesButton2", QStringLiteral("System &Updates (Advanced)"));
    updatesFromInstall->hide();
    install.foot->addWidget(updatesFromInstall);
    install.foot->addStretch();
    QPushButton* installNext = makeButton(install.sheet, "InstallAtlavieNextButton", QStringLiteral("&Next -->"));
    // This button keeps its hint without showing it.
    installNext->setProperty("showHint", false);
    SetHint(installNext, QStringLiteral("Continue to next page - this should generally happen automatically once the "
                                        "applicaton install has completed successfully"));
    install.foot->addWidget(installNext);
    m_wizardPages->addPage(install.sheet, QStringLiteral("Install Atlavie Explorer -->"));

    Page data = makePage("DemoWizardDataInstall");
    data.content->addWidget(makeButton(data.sheet, "InstallSampleDataButton", QStringLiteral("&Install sample data")));
    data.content->addWidget(makeViewer(data.sheet, "InstallSampleDataHTMLViewer"), 1);
    data.foot->addWidget(makeButton(data.sheet, "Button2", QStringLiteral("View &Readme")));
    data.foot->addStretch();
    data.foot->addWidget(makeButton(data.sheet, "InstallSampleDataNextButton", QStringLiteral("&Next -->")));
    m_wizardPages->addPage(data.sheet, QStringLiteral("Install sample data -->"));

    Page finish = makePage("DemoWizardFinishSheet");
    finish.content->addWidget(makeViewer(finish.sheet, "FinishHTMLViewer"));
    finish.foot->addWidget(makeButton(finish.sheet, "Button6", QStringLiteral("View &Readme")));
    finish.foot->addWidget(makeButton(finish.sheet, "Button5", QStringLiteral("View &Help")));
    finish.foot->addStretch();
    QPushButton* finishClose = makeButton(finish.sheet, "FinishCloseButton", QStringLiteral("&Close"));
    finishClose->setDefault(true);
    makeBold(finishClose);
    finish.foot->addWidget(finishClose);
    m_wizardPages->addPage(finish.sheet, QStringLiteral("Finish |"));

    m_wizardPages->setTabVisible(standard.sheet, false);
    m_wizardPages->setTabVisible(updates.sheet, false);

    // The console and the "Stop Waiting" button.
    QFrame* bottom = panel(this, "BottomPanel");
    bottom->setFixedHeight(61);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(2, 2, 2, 2);
    bottomLayout->setSpacing(0);
    m_console = new QPlainTextEdit(bottom);
    m_console->setObjectName(QStringLiteral("consoleRichText"));
    m_console->setReadOnly(true);
    m_console->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_console->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bottomLayout->addWidget(m_console, 1);
    m_stopWaitingPanel = panel(bottom, "stopWaitingPanel");
    m_stopWaitingPanel->setFixedWidth(145);
    auto* stopLayout = new QHBoxLayout(m_stopWaitingPanel);
    stopLayout->setContentsMargins(0, 0, 0, 0);
    QPushButton* stop = makeButton(m_stopWaitingPanel, "StopWaitingButton", QStringLiteral("Stop Waiting"),
                                   QStringLiteral("Stop waiting for running installation ( not this does not itself "
                                                  "cancel the installation - just doesn't wait for it to return )"));
    stop->setFixedSize(121, 41);
    stopLayout->addWidget(stop);
    bottomLayout->addWidget(m_stopWaitingPanel);
    layout->addWidget(bottom);

    // Handlers.
    const auto bind = [this](const char* name, void (TMainForm::*handler)()) {
        connect(button(name), &QPushButton::clicked, this, [this, handler] { RunHandler([&] { (this->*handler)(); }); });
    };
    bind("WelcomeNextButton", &TMainForm::WelcomeNextButtonClick);
    bind("SystemUpdatesButton1", &TMainForm::SystemUpdatesButton1Click);
    bind("SystemUpdatesButton2", &TMainForm::SystemUpdatesButton1Click);
    bind("GotoAtlavieInstallButton", &TMainForm::GotoAtlavieInstallButtonClick);
    bind("InstallAtlavieNextButton", &TMainForm::InstallAtlavieNextButtonClick);
    bind("InstallSampleDataNextButton", &TMainForm::InstallSampleDataNextButtonClick);
    bind("InstallMDAC21Button2", &TMainForm::InstallMDAC21ButtonClick);
    bind("NetFrameworkInstallButton", &TMainForm::InstallNetButton2Click);
    bind("WindowsInstallerButton", &TMainForm::WindowsInstallerButtonClick);
    bind("MSXMLButton", &TMainForm::MSXMLButtonClick);
    bind("WindowsScriptButton", &TMainForm::WindowsScriptButtonClick);
    bind("StopWaitingButton", &TMainForm::StopWaitingButtonClick);
    bind("InstallAtlavieDemoButton", &TMainForm::InstallAtlavieDemoButtonClick);
    for (const char* readme : {"WelcomeViewReadmeButton", "Button8", "Button3", "Button2", "Button6"})
        bind(readme, &TMainForm::WelcomeViewReadmeButtonClick);
    for (const char* help : kHelpButtons)
        bind(help, &TMainForm::ViewAdminHelpFileButtonClick);
    bind("FinishCloseButton", &TMainForm::TopCloseButtonClick);
    bind("InstallSampleDataButton", &TMainForm::InstallSampleDataButtonClick);
    bind("InstallAtlavieButton", &TMainForm::InstallAtlavieButtonClick);
    bind("ViewReadme", &TMainForm::ViewReadmeClick);
    bind("Button1", &TMainForm::Button1Click);
    bind("ShapeFileBDEButton", &TMainForm::ShapeFileBDEButtonClick);
    bind("CheckSQLiteButton", &TMainForm::CheckSQLiteButtonClick);
    bind("InstallDCOMButton", &TMainForm::InstallDCOMButtonClick);
    bind("InstallMDAC21Button", &TMainForm::InstallMDAC21ButtonClick);
    bind("InstallMDAC20Button", &TMainForm::InstallMDAC20ButtonClick);
    bind("SupportExploreButton", &TMainForm::SupportExploreButtonClick);
    bind("SysUpdExploreButton", &TMainForm::SysUpdExploreButtonClick);
    bind("ExploreNT4SPButton", &TMainForm::ExploreNT4SPButtonClick);
    bind("InstallMDAC20Button2", &TMainForm::InstallMDAC20Button2Click);
    bind("InstallShFolderButton", &TMainForm::InstallShFolder2ButtonClick);
    bind("InstallHTMLHelpUpdateButton", &TMainForm::InstallHTMLHelpUpdateButtonClick);
    bind("InstallCommonControlsUpdateButton", &TMainForm::InstallCommonControlsUpdateButtonClick);
    bind("InstallDCOMButton2", &TMainForm::InstallDCOMButton2Click);
    bind("ShapeFileSupportButton2", &TMainForm::InstallBDEButtonClick);
    bind("TopCloseButton", &TMainForm::TopCloseButtonClick);
    connect(m_wizardPages, &PageControl::changed, this, [this] { RunHandler([this] { WizardPagesChange(); }); });
}

void TMainForm::construct()
{
    FormCreate();
    m_stopWaitingPanel->setFixedWidth(0);
    FDontWaitResults = ReadSettingBool(kMisc, kDontWaitResults, kDontWaitResultsDefault);
    FHideFinishNextButton = ReadSettingBool(kMisc, kHideFinishNextButton, false);
    if (FHideFinishNextButton)
        button("InstallAtlavieNextButton")->setEnabled(false);
    FHideSysUpdNextButton = ReadSettingBool(kMisc, kHideSysUpdNextButton, false);
    const std::string title = ReadSettingString(kMisc, kTitle, kTitleDefault);
    m_titlePanel->setText(fromSettings(title));
    AddConsoleLine("Setup Launcher for " + title + " started");

    const std::string folder = ProgramFolder();
    const quorvane::Y2001M08::filedir::StkPushdPopd<char> guard(folder.c_str());

    // A clip that cannot be played leaves the logo panel empty; start-up goes on.
    m_logo->SetFileName(folder + "\\" + ReadSettingString(kMisc, kLogoPath, kLogoPathDefault));
    m_logo->SetActive(true);

    const std::string iconPath = ReadSettingString(kMisc, kIconPath, kIconPathDefault);
    const QString iconFile = QString::fromStdString(win32::nativePath(iconPath));
    if (iconPath.empty() || !QFileInfo(iconFile).isFile())
        throw LauncherError("EFOpenError", "Cannot open file \"" + iconPath + "\"");
    QImageReader reader(iconFile, "ico");
    reader.setAutoDetectImageFormat(false);
    const QImage icon = reader.read();
    if (icon.isNull())
        throw LauncherError("EInvalidGraphic", "Icon image is not valid");
    setWindowIcon(QIcon(QPixmap::fromImage(icon)));

    viewer("WelcomeHTMLViewer")->LoadFromFile("cdsetup\\welcome.htm");
    viewer("InstallAtlavieHTMLViewer")->LoadFromFile("cdsetup\\instatl.htm");
    if (kSampleDataPageSwitchedOn)
        viewer("InstallSampleDataHTMLViewer")->LoadFromFile("cdsetup\\instsamp.htm");
    else
        m_wizardPages->setTabVisible(page("DemoWizardDataInstall"), false);

    const bool showUpdates = ReadSettingBool(kMisc, kShowSystemUpdatesByDefault, false);
    m_wizardPages->setTabVisible(page("SystemUpdatesSheet"), showUpdates);
    if (!showUpdates && ReadSettingBool(kMisc, kShowSystemUpdatesAdvancedButton, false))
        button("SystemUpdatesButton1")->show();

    viewer("FinishHTMLViewer")->LoadFromFile("cdsetup\\finish.htm");
    viewer("SystemUpdatesHTMLViewer")->LoadFromFile("cdsetup\\sysupd.htm");
    m_wizardPages->setActivePage(page("DemoWizardWelcomeSheet"));
}

void TMainForm::AddConsoleLine(const std::string& text)
{
    m_console->appendPlainText(fromSettings(text));
    QTextCursor cursor = m_console->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_console->setTextCursor(cursor);
    m_console->ensureCursorVisible();
    m_console->verticalScrollBar()->setValue(m_console->verticalScrollBar()->maximum());
    // The window thread may stay busy after this line, so it is painted now.
    m_console->viewport()->repaint();
}

void TMainForm::FormCreate()
{
}

void TMainForm::FormShow()
{
    const std::string application = ReadSettingString(kHintsOrDisable, kApplication, kApplicationLabelAtShow);
    SetHint(button("InstallAtlavieDemoButton"), fromSettings(LaunchHint(application)));
    setWindowTitle(fromSettings(ReadSettingString(kMisc, kCaption, kCaptionDefault)));
    FProductName = ReadSettingString(kMisc, kProductNameWithoutCompanyVersion, kProductNameDefault);
    QPushButton* install = button("InstallAtlavieDemoButton");
    install->setText(install->text() + QLatin1Char(' ') + fromSettings(FProductName));
    m_wizardPages->setTabCaption(page("DemoWizardAtlavieInstall"), fromSettings("Install " + FProductName + " -->"));

    for (const UpdateButton& update : kUpdateButtons) {
        const std::string value = ReadSettingString(kHintsOrDisable, update.id, update.labelAtShow);
        QPushButton* control = button(update.button);
        switch (LabelActionOf(value)) {
        case LabelAction::Disable:
            control->setEnabled(false);
            break;
        case LabelAction::Hide:
            control->hide();
            break;
        case LabelAction::Label:
            SetHint(control, fromSettings(LaunchHint(value)));
            break;
        }
    }

    if (ReadSettingString(kMisc, kHelpFilePath, kHelpFilePathAtShow).empty()) {
        for (const char* name : kHelpButtons)
            button(name)->hide();
    }
    CheckSystemUpdates();
}

void TMainForm::FormActivate()
{
    CheckSystemUpdates();
}

void TMainForm::WizardPagesChange()
{
    CheckSystemUpdates();
}

void TMainForm::WelcomeNextButtonClick()
{
    if (CheckSystemUpdates()) {
        m_wizardPages->setTabVisible(page("SystemUpdatesSheet"), true);
        m_wizardPages->setActivePage(page("SystemUpdatesSheet"));
    } else {
        m_wizardPages->setActivePage(page("DemoWizardAtlavieInstall"));
    }
}

void TMainForm::SystemUpdatesButton1Click()
{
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

void TMainForm::InstallMDAC21ButtonClick()
{
    installSystemUpdate(kMDACPath, "support\\system_updates\\mdac\\2.5\\mdac25p2.exe", kNoRightsMdac.c_str());
}

void TMainForm::InstallNetButton2Click()
{
    installSystemUpdate(kNetFrameworkInstallPath, "stuff\\dotnetfx.exe", kNoRightsNet.c_str());
}

void TMainForm::WindowsInstallerButtonClick()
{
    installSystemUpdate(kWindowsInstallerPath, "support\\system_updates\\os_specific\\win2k\\msi\\InstMsi.exe",
                        kNoRightsShellFolder.c_str());
}

void TMainForm::MSXMLButtonClick()
{
    installSystemUpdate(kMsxml3InstallPath, "support\\system_updates\\msxml3\\msxml3p2.exe", kNoRightsShellFolder.c_str());
}

void TMainForm::WindowsScriptButtonClick()
{
    installSystemUpdate(kScriptingInstallPath, "win2k\\script56\\scripten.exe", kNoRightsShellFolder.c_str());
}

void TMainForm::installSystemUpdate(const char* id, const char* defaultPath, const char* noRightsMessage)
{
    if (!HasAdminRights()) {
        win32::MessageBoxA(WindowHandle(), noRightsMessage, "Warning", win32::mb::OK);
        return;
    }
    const std::string path = ReadSettingString(kMisc, id, defaultPath);
    const std::string full = ProgramFolder() + "\\" + path;
    if (FDontWaitResults) {
        RunShellExecute(nullptr, nullptr, full, nullptr, nullptr, win32::SW_SHOWNORMAL);
        return;
    }
    win32::DWORD code;
    {
        const InstallerWait wait(*this, id);
        bn::tStackVirtStr program(full.c_str());
        bn::tStackVirtStr arguments("");
        code = bn::RunProcessAndWait(&program, &arguments, &TheProcessCallBack(), 0);
    }
    LogReturnCode(id, static_cast<int32_t>(code));
    CheckSystemUpdates();
}

void TMainForm::InstallAtlavieDemoButtonClick()
{
    AddConsoleLine("");
    AddConsoleLine("Preparing to launch main application installer ...");
    try {
        const std::string productCode = ReadSettingString(kMisc, kProductCode, "");
        const std::string setupPath = ReadSettingString(kMisc, kSetupPath, kSetupPathDefault);
        const std::string folder = ProgramFolder();
        const quorvane::Y2001M08::filedir::StkPushdPopd<char> guard(folder.c_str());
        if (!HasAdminRights()) {
            win32::MessageBoxA(WindowHandle(), kNoRightsForProductText, "Warning", win32::mb::OK);
            AddConsoleLine("Not launching installer - 'Administrative' rights are required.");
            return;
        }
        const bool logging = findChild<QCheckBox*>(QStringLiteral("LogFileCheckBox"))->isChecked();

        char systemFolder[261];
        if (win32::GetSystemDirectoryA(systemFolder, sizeof systemFolder) == 0)
            throw "{86EC5F41-DA23-4834-9E15-967CF0FEAE60} Unable to get system folder";
        const std::string msiLibrary = AppendBackslash(systemFolder) + "msi.dll";
        uint64_t msiVersion = 0;
        try {
            bn::tStackVirtStr path(msiLibrary.c_str());
            msiVersion = bn::GetFileVersionNumber(&path);
        } catch (...) {
            // An unreadable version counts as none.
        }
        if (msiVersion < kMinimumMsiVersion) {
            AddConsoleLine("Windows Installer 2.0 which this installer requires is not installed.");
            AddConsoleLine("Please go to the 'System Updates' page to install this update.");
            ShowMessage("Microsoft Windows Installer 2.0 or later must be installed in order to install Atlavie Explorer");
        }
        const win32::HMODULE msi = win32::LoadLibraryA(msiLibrary.c_str());
        if (!msi)
            throw "{16B34B5A-70C0-437D-8602-BEB573716F14} Cannot load msi.dll module";
        using ProductInfo = win32::UINT (*)(const char*, const char*, char*, win32::DWORD*);
        const auto productInfo = reinterpret_cast<ProductInfo>(win32::GetProcAddress(msi, "MsiGetProductInfoA"));
        if (!productInfo)
            throw "{DC81A409-3753-4E78-AE92-AB739DFEE940} Unable to find Product Info function";

        char installedVersion[100] = {};
        win32::DWORD length = sizeof installedVersion;
        const win32::UINT status = productInfo(productCode.c_str(), "VersionString", installedVersion, &length);
        bool upgrade;
        if (status == win32::msi::ERROR_UNKNOWN_PRODUCT) {
            upgrade = false;
            AddConsoleLine("No previous version installed ( using this installation technology )");
        } else if (status == 0) {
            upgrade = true;
            const std::string question = ConfirmUpgradeText(installedVersion);
            if (win32::MessageBoxA(WindowHandle(), question.c_str(), "Confirm Upgrade", win32::mb::YESNO) != win32::id::YES)
                return;
            if (ReadSettingBool(kMisc, kMinorUpgradeShowRepairMessage, false))
                win32::MessageBoxA(WindowHandle(), kRepairNoteText, "Note", win32::mb::OK);
        } else {
            throw "{409053EE-D886-4677-9152-8583CC7297A2} Unable to get existing product status";
        }

        char temporary[261];
        if (win32::ExpandEnvironmentStringsA("%TEMP%", temporary, sizeof temporary) == 0)
            throw "{435C9805-D6E4-4E1B-8513-FABDBDF442F4} Unable to get temp folder";
        const std::string logPath
            = AppendBackslash(temporary) + ReadSettingString(kMisc, kLogFileName, kLogFileNameDefault);
        const std::string logOptions = logging ? ReadSettingString(kMisc, kMsiLogOptions, kMsiLogOptionsDefault) : "";
        const std::string reinstallMode
            = upgrade ? ReadSettingString(kMisc, kMinorUpgradeMsiReinstallMode, kMinorUpgradeMsiReinstallModeDefault)
                      : ReadSettingString(kMisc, kFirstInstallMsiReinstallMode, "");
        const std::string upgradeProperties
            = upgrade ? ReadSettingString(kMisc, kUpgradeProperties, kUpgradePropertiesDefault) : "";
        const std::string arguments = BuildMsiArguments(logging, logOptions, logPath, AppendBackslash(folder) + setupPath,
                                                        upgrade, reinstallMode, upgradeProperties);

        win32::DWORD code;
        {
            const InstallerWait wait(*this, settings::kApplication);
            code = RunInstaller(AppendBackslash(systemFolder) + "msiexec.exe", arguments);
        }

        const auto result = static_cast<int32_t>(code);
        switch (ClassifyInstallResult(result)) {
        case InstallResult::Succeeded: {
            AddConsoleLine("Launched installation completed successfully");
            m_wizardPages->setActivePage(page("DemoWizardFinishSheet"));
            button("InstallAtlavieDemoButton")->setDefault(false);
            QPushButton* next = button("InstallAtlavieNextButton");
            next->setDefault(true);
            next->setEnabled(true);
            break;
        }
        case InstallResult::Stopped:
            AddConsoleLine("User stopped waiting for installer to complete");
            break;
        case InstallResult::RestartInitiated:
            break;
        case InstallResult::RestartRequired:
            AddConsoleLine("Launched installation completed successfully but installer requested a machine restart");
            button("InstallAtlavieNextButton")->setEnabled(true);
            break;
        case InstallResult::Cancelled:
            AddConsoleLine("Launched installer was cancelled");
            break;
        case InstallResult::LogFailure:
        case InstallResult::Failed:
            AddConsoleLine(ReturnCodeText(result));
            if (ClassifyInstallResult(result) == InstallResult::LogFailure) {
                ShowMessage("The installation failed because of a problem with the log.");
            } else if (logging) {
                const std::string text = InstallFailureText(result, logPath);
                if (win32::MessageBoxA(WindowHandle(), text.c_str(), "Install Failure - View Log ?", win32::mb::YESNO)
                    == win32::id::YES)
                    openLogFile(logPath);
            } else {
                ShowMessage(ReturnCodeText(result));
            }
            break;
        }
    } catch (const LauncherError& error) {
        ShowMessage("Problem running installer:\n\n" + error.ClassName() + "\n" + error.what());
    } catch (const std::exception& error) {
        ShowMessage(std::string("Problem running installer:\n\n") + error.what());
    } catch (const char* text) {
        ShowMessage(std::string("Problem running installer:\n\n") + (text ? text : ""));
    } catch (...) {
        ShowMessage("Problem running installer:\n\nUnknown error");
    }
}

void TMainForm::BeginInstallerWait(const std::string& id)
{
    FWaitInstallerId = id;
    const std::string label = ReadSettingString(kHintsOrDisable, id.c_str(), "");
    button("StopWaitingButton")->show();
    TheProcessCallBack().StopRequested = false;
    AddConsoleLine("Launching installer: " + label);
    AddConsoleLine("Waiting (please follow launched installer prompts) ... ");
    m_stopWaitingPanel->setFixedWidth(145);
    m_waiting = true;
    auto* wizard = findChild<QFrame*>(QStringLiteral("Panel1"));
    QPalette palette = wizard->palette();
    palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Inactive, QPalette::Midlight));
    wizard->setPalette(palette);
    wizard->setAutoFillBackground(true);
    QFont font = wizard->font();
    font.setItalic(true);
    wizard->setFont(font);
    wizard->setEnabled(false);
    viewer("InstallAtlavieHTMLViewer")->setEnabled(false);
    viewer("SystemUpdatesHTMLViewer")->setEnabled(false);
}

void TMainForm::EndInstallerWait()
{
    const std::string label = ReadSettingString(kHintsOrDisable, FWaitInstallerId.c_str(), "");
    button("StopWaitingButton")->hide();
    auto* wizard = findChild<QFrame*>(QStringLiteral("Panel1"));
    wizard->setPalette(QPalette());
    wizard->setAutoFillBackground(false);
    QFont font = wizard->font();
    font.setItalic(false);
    wizard->setFont(font);
    wizard->setEnabled(true);
    viewer("InstallAtlavieHTMLViewer")->setEnabled(true);
    viewer("SystemUpdatesHTMLViewer")->setEnabled(true);
    m_stopWaitingPanel->setFixedWidth(0);
    m_waiting = false;
    AddConsoleLine("Finished waiting for installer: " + label);
}

void TMainForm::LogReturnCode(const std::string&, int32_t code)
{
    AddConsoleLine("The return code was " + std::to_string(code));
}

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

bool TMainForm::CheckSystemUpdates()
{
    try {
        int count = 0;
        for (const UpdateButton& update : kUpdateButtons)
            count += CheckSystemUpdate(update.id, button(update.button));
        QPushButton* next = button("GotoAtlavieInstallButton");
        QFont font = next->font();
        font.setBold(count == 0);
        next->setFont(font);
        if (FHideSysUpdNextButton)
            next->setEnabled(count == 0);
        return count != 0;
    } catch (...) {
        return true;
    }
}

int TMainForm::CheckSystemUpdate(const std::string& id, QPushButton* control)
{
    try {
        UpdateSettings update;
        update.disableIfSufficient = ReadSettingBool(kMisc, kDisableSystemUpdateIfVersionSufficient, false);
        update.optional = ReadSettingBool(kOptional, id.c_str(), false);
        update.minimumText = ReadSettingString(kMinVersion, id.c_str(), kMinVersionDefault);
        update.includedText = ReadSettingString(kIncludedVersion, id.c_str(), update.minimumText);
        const std::string module = ReadSettingString(kIndicatorModule, id.c_str(), "");
        update.label = ReadSettingString(kHintsOrDisable, id.c_str(), "");
        switch (LabelActionOf(update.label)) {
        case LabelAction::Disable:
            control->setEnabled(false);
            return 0;
        case LabelAction::Hide:
            control->hide();
            return 0;
        case LabelAction::Label:
            break;
        }

        bn::tStackVirtStr moduleText(module.c_str());
        const std::string path = bn::ExpandTokens(&moduleText, 0, 0)->GetNarrow();
        uint64_t installed = 0;
        try {
            bn::tStackVirtStr pathText(path.c_str());
            installed = bn::GetFileVersionNumber(&pathText);
        } catch (...) {
            // No file, no version information or an empty path: not installed.
        }

        const UpdateDecision decision = DecideSystemUpdate(update, installed);
        QFont font = control->font();
        font.setBold(decision.style == UpdateStyle::Bold);
        font.setItalic(decision.style == UpdateStyle::Italic);
        font.setUnderline(decision.style == UpdateStyle::Underline);
        control->setFont(font);
        if (decision.disable)
            control->setEnabled(false);
        if (decision.colour) {
            QPalette palette = control->palette();
            const QColor colour(decision.colour->red, decision.colour->green, decision.colour->blue);
            palette.setColor(QPalette::ButtonText, colour);
            palette.setColor(QPalette::WindowText, colour);
            control->setPalette(palette);
        }
        control->repaint();
        SetHint(control, fromSettings(decision.hint));
        return decision.result;
    } catch (...) {
        return 1;
    }
}

void TMainForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The show-time set-up runs once; later shows (a restore after minimising) skip it.
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        RunHandler([this] { FormShow(); });
    }
}

bool TMainForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        RunHandler([this] { FormActivate(); });
    return QWidget::event(event);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the active page's default button, as in a dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        for (QPushButton* candidate : m_wizardPages->activePage()->findChildren<QPushButton*>()) {
            if (candidate->isDefault() && candidate->isEnabled() && candidate->isVisible()) {
                candidate->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

QWidget* TMainForm::page(const char* name) const
{
    auto* found = findChild<QWidget*>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("no page ") + name);
    return found;
}

QPushButton* TMainForm::button(const char* name) const
{
    auto* found = findChild<QPushButton*>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("no button ") + name);
    return found;
}

HtmlViewer* TMainForm::viewer(const char* name) const
{
    auto* found = findChild<HtmlViewer*>(QString::fromLatin1(name));
    if (!found)
        throw std::logic_error(std::string("no viewer ") + name);
    return found;
}
