/*
 * Builds the main window from top to bottom: a title bar, the wizard pages and a console. The
 * pages come from the table kPages, which PageBuilder walks once in order, putting each record
 * into the container its `in` field names; a container must therefore stand in the table before
 * its contents. Pages are collected during the walk and reach the PageControl only in finish.
 * Widgets get their object names here, and FormControl later finds them by these names, so
 * renaming one breaks its lookups.
 */
#include "launcher/MainFormLayout.h"

#include "launcher/HtmlViewer.h"
#include "launcher/LogoAnimation.h"
#include "launcher/PageControl.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>
#include <vector>

namespace {

// Page records go to addPage, while Row and Stretch only change a layout and make no widget. The
// other kinds go through make, where a kind without a case of its own becomes a push button.
enum class Kind {
    Page, // a wizard page: its content column, and its foot bar "<name>.foot" (44 pixels)
    Panel, // a frame holding a column
    Group, // a group box holding a column; the caption is its title
    Row, // a row inside its parent's column
    Button,
    CheckBox,
    Viewer, // an HTML viewer in a plain box
    Stretch, // the spare room of a row or column
};

// Single bits, combined with | and tested with &: kChecked | kHidden is 36. Not every kind looks
// at every flag: kNoTab counts for pages, kChecked for check boxes, kDefault, kBold and kQuietHint
// for buttons, kHidden and kFill for whatever make returns.
enum Flag : unsigned {
    kDefault = 1, // the page's default button
    kBold = 2,
    kHidden = 4, // hidden for good unless code shows it
    kQuietHint = 8, // keeps its hint without showing it
    kFill = 16, // takes the spare room of its row or column
    kChecked = 32,
    kNoTab = 64, // a page whose tab is hidden at start
};

// A name that begins with '~' only names a container for the rows below it; the widget gets
// no object name.
struct Control {
    Kind kind;
    // Key under which a container is registered, with the '~' included, and the object name of the
    // widget when there is no '~'. Null for a stretch, which nothing refers to.
    const char* name;
    // Name of the container the control goes into, spelled exactly as registered; "<page>.foot"
    // means the page's foot bar. Null for pages.
    const char* in;
    // Tab text of a page, title of a group, label of a button or check box; the other kinds ignore
    // it.
    const char* caption = nullptr;
    // Read for buttons only.
    const char* hint = nullptr;
    unsigned flags = 0;
};

// clang-format off
const Control kPages[] = {
    {Kind::Page, "StandardSheet", nullptr, nullptr, nullptr, kNoTab},
    {Kind::Row, "~StandardRow", "StandardSheet"},
    {Kind::Panel, "MainButtonsPanel", "~StandardRow"},
    {Kind::Button, "InstallAtlavieButton", "MainButtonsPanel", "&Install", nullptr, kDefault | kBold},
    {Kind::Button, "ViewReadme", "MainButtonsPanel", "View &Readme"},
    {Kind::Button, "Button1", "MainButtonsPanel", "&Explore CD"},
    {Kind::Button, "ShapeFileBDEButton", "MainButtonsPanel", "Install &Shapefile Support (BDE)"},
    {Kind::Button, "CheckSQLiteButton", "MainButtonsPanel", "Check SQLite"},
    {Kind::Panel, "SecondaryButtonsPanel", "~StandardRow"},
    {Kind::Group, "~SelectedUpdates", "SecondaryButtonsPanel", "Selected System Updates:"},
    {Kind::Button, "InstallDCOMButton", "~SelectedUpdates", "&DCOM (95)"},
    {Kind::Button, "InstallMDAC21Button", "~SelectedUpdates", "MDAC 2.&1 SP2"},
    {Kind::Button, "InstallMDAC20Button", "~SelectedUpdates", "MDAC 2.&0 SP2"},
    {Kind::Group, "~OpenFolder", "SecondaryButtonsPanel", "Open &Folder:"},
    {Kind::Button, "SupportExploreButton", "~OpenFolder", "&Misc"},
    {Kind::Button, "SysUpdExploreButton", "~OpenFolder", "Sys&Upd"},
    {Kind::Button, "ExploreNT4SPButton", "~OpenFolder", "NT&4 SP5", nullptr, kHidden},

    {Kind::Page, "DemoWizardWelcomeSheet", nullptr, "Welcome -->"},
    {Kind::Viewer, "WelcomeHTMLViewer", "DemoWizardWelcomeSheet"},
    {Kind::Button, "WelcomeViewReadmeButton", "DemoWizardWelcomeSheet.foot", "View &Readme",
     "View 'Read Me' document with additional possibly late breaking information."},
    {Kind::Button, "Button4", "DemoWizardWelcomeSheet.foot", "View &Help", "View administration help file for product"},
    {Kind::Button, "SystemUpdatesButton1", "DemoWizardWelcomeSheet.foot", "System &Updates (advanced)",
     "Go to optional system updates page.", kHidden},
    {Kind::Stretch, nullptr, "DemoWizardWelcomeSheet.foot"},
    {Kind::Button, "WelcomeNextButton", "DemoWizardWelcomeSheet.foot", "&Next -->", "Continue to next page",
     kDefault | kBold},

    {Kind::Page, "SystemUpdatesSheet", nullptr, "System Updates -->", nullptr, kNoTab},
    {Kind::Row, "~UpdatesRow", "SystemUpdatesSheet"},
    {Kind::Group, "UpdatesGroupBox", "~UpdatesRow", "Updates:"},
    {Kind::Button, "WindowsInstallerButton", "UpdatesGroupBox", "&Windows Installer", "Microsoft Windows Installer"},
    {Kind::Button, "MSXMLButton", "UpdatesGroupBox", "MS&XML 3.0", "Microsoft XML Parser 3.0"},
    {Kind::Button, "WindowsScriptButton", "UpdatesGroupBox", "Windows &Scripting 5.6", "Microsoft Windows Scripting 5.6"},
    {Kind::Button, "NetFrameworkInstallButton", "UpdatesGroupBox", ".&NET Framework", "Microsoft .NET Framework"},
    {Kind::Button, "InstallMDAC21Button2", "UpdatesGroupBox", "MDAC", "Microsoft Data Access Components"},
    // Fixed-path updates of older discs, hidden for good.
    {Kind::Button, "InstallMDAC20Button2", "UpdatesGroupBox", "MDAC 2.&0 SP2", nullptr, kHidden},
    {Kind::Button, "InstallShFolderButton", "UpdatesGroupBox", "Shell &Folders 5.5", nullptr, kHidden},
    {Kind::Button, "InstallHTMLHelpUpdateButton", "UpdatesGroupBox", "&HTML Help 1.3", nullptr, kHidden},
    {Kind::Button, "InstallCommonControlsUpdateButton", "UpdatesGroupBox", "&Common Controls 4.71", nullptr, kHidden},
    {Kind::Button, "InstallDCOMButton2", "UpdatesGroupBox", "DCOM &95  1.3", nullptr, kHidden},
    {Kind::Button, "ShapeFileSupportButton2", "UpdatesGroupBox", "&BDE (for shapefile support)", nullptr, kHidden},
    {Kind::Viewer, "SystemUpdatesHTMLViewer", "~UpdatesRow", nullptr, nullptr, kFill},
    {Kind::Button, "Button8", "SystemUpdatesSheet.foot", "View &Readme"},
    {Kind::Button, "Button7", "SystemUpdatesSheet.foot", "View &Help"},
    {Kind::Stretch, nullptr, "SystemUpdatesSheet.foot"},
    {Kind::Button, "GotoAtlavieInstallButton", "SystemUpdatesSheet.foot", "&Application Install -->",
     "Continue to main application install page", kDefault},

    {Kind::Page, "DemoWizardAtlavieInstall", nullptr, "Install Atlavie Explorer -->"},
    {Kind::Row, "~InstallRow", "DemoWizardAtlavieInstall"},
    {Kind::Button, "InstallAtlavieDemoButton", "~InstallRow", "&Install",
     "Cick here to launch the main application installer", kDefault | kBold},
    {Kind::CheckBox, "LogFileCheckBox", "~InstallRow", "Write Log File", nullptr, kChecked | kHidden},
    {Kind::Stretch, nullptr, "~InstallRow"},
    {Kind::Viewer, "InstallAtlavieHTMLViewer", "DemoWizardAtlavieInstall", nullptr, nullptr, kFill},
    {Kind::Button, "Button3", "DemoWizardAtlavieInstall.foot", "View &Readme"},
    {Kind::Button, "ViewAdminHelpFileButton", "DemoWizardAtlavieInstall.foot", "View &Help"},
    {Kind::Button, "SystemUpdatesButton2", "DemoWizardAtlavieInstall.foot", "System &Updates (Advanced)", nullptr, kHidden},
    {Kind::Stretch, nullptr, "DemoWizardAtlavieInstall.foot"},
    {Kind::Button, "InstallAtlavieNextButton", "DemoWizardAtlavieInstall.foot", "&Next -->",
     "Continue to next page - this should generally happen automatically once the applicaton install has completed "
     "successfully", kQuietHint},

    {Kind::Page, "DemoWizardDataInstall", nullptr, "Install sample data -->"},
    {Kind::Button, "InstallSampleDataButton", "DemoWizardDataInstall", "&Install sample data"},
    {Kind::Viewer, "InstallSampleDataHTMLViewer", "DemoWizardDataInstall", nullptr, nullptr, kFill},
    {Kind::Button, "Button2", "DemoWizardDataInstall.foot", "View &Readme"},
    {Kind::Stretch, nullptr, "DemoWizardDataInstall.foot"},
    {Kind::Button, "InstallSampleDataNextButton", "DemoWizardDataInstall.foot", "&Next -->"},

    {Kind::Page, "DemoWizardFinishSheet", nullptr, "Finish |"},
    {Kind::Viewer, "FinishHTMLViewer", "DemoWizardFinishSheet"},
    {Kind::Button, "Button6", "DemoWizardFinishSheet.foot", "View &Readme"},
    {Kind::Button, "Button5", "DemoWizardFinishSheet.foot", "View &Help"},
    {Kind::Stretch, nullptr, "DemoWizardFinishSheet.foot"},
    {Kind::Button, "FinishCloseButton", "DemoWizardFinishSheet.foot", "&Close", nullptr, kDefault | kBold},
};
// clang-format on

QString text(const char* value)
{
    // A null caption or hint becomes an empty string, so table rows may leave these fields out.
    // The bytes are read as Latin-1.
    return value ? QString::fromLatin1(value) : QString();
}

// A '~' name is skipped here but still serves as a key in the builder's container map, so later
// rows can refer to a container that findChild cannot find by name.
void setName(QObject* object, const char* name)
{
    if (name && name[0] != '~')
        object->setObjectName(QString::fromLatin1(name));
}

// Where the controls of one parent go: the widget that owns them and the row or column.
struct Container {
    // Qt parent for new widgets. For a row this is the widget around it, since a layout cannot be
    // the parent of a widget.
    QWidget* owner;
    QBoxLayout* layout;
};

// Call build for each record in table order, then finish once. The builder keeps pointers to the
// page records, so the table must outlive it. The widgets it makes do not depend on it afterwards.
class PageBuilder {
public:
    explicit PageBuilder(PageControl& pages) : m_pages(pages) { }

    void build(const Control& control)
    {
        // Pages must be handled before the lookup below, because their `in` is null and cannot be
        // turned into a map key.
        if (control.kind == Kind::Page)
            return addPage(control);
        // Throws std::out_of_range when the parent is misspelled or comes later in the table, so a
        // wrong row shows up as soon as the window is built.
        const Container into = m_containers.at(control.in);
        switch (control.kind) {
        case Kind::Row: {
            // The row is registered with the parent's owner, so buttons placed in "~InstallRow"
            // become children of the page's sheet while the row only arranges them.
            auto* row = new QHBoxLayout;
            into.layout->addLayout(row);
            m_containers[control.name] = {into.owner, row};
            return;
        }
        // The place of the record in the table decides what is pushed aside: in the welcome page's
        // foot bar the stretch stands before WelcomeNextButton, which therefore sits at the far
        // end.
        case Kind::Stretch: into.layout->addStretch(); return;
        default: break;
        }
        QWidget* widget = make(control, into.owner);
        // An explicit hide survives the showing of the parent window, and the layout gives a
        // hidden widget no room. It shows up only when code calls for it.
        if (control.flags & kHidden)
            widget->hide();
        // Stretch factor 1 lets a kFill control take the spare room, while factor 0 leaves its
        // neighbours near their preferred size.
        into.layout->addWidget(widget, (control.flags & kFill) ? 1 : 0);
    }

    // Adds the pages to the wizard in the tables' order, then hides the tabs that start hidden.
    void finish()
    {
        for (const auto& [sheet, control] : m_sheets)
            m_pages.addPage(sheet, text(control->caption));
        // A second pass, since a tab can be hidden only after its page has been added. In the
        // present table it hides those of StandardSheet and SystemUpdatesSheet.
        for (const auto& [sheet, control] : m_sheets) {
            if (control->flags & kNoTab)
                m_pages.setTabVisible(sheet, false);
        }
    }

private:
    // Makes a page as a sheet with two parts: a content column that takes the spare height and
    // below it the foot bar. Both are registered, under the page's name and the name plus ".foot".
    // The bar is made even when no record uses it, as on StandardSheet, so pages keep the same
    // height for their content.
    void addPage(const Control& control)
    {
        // Made without a parent; the page control is given the sheet in finish.
        auto* sheet = new QFrame;
        setName(sheet, control.name);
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
        m_containers[control.name] = {sheet, content};
        m_containers[std::string(control.name) + ".foot"] = {bar, foot};
        m_sheets.emplace_back(sheet, &control);
    }

    // Makes the widget of one record as a child of `owner`; adding it to the layout and hiding it
    // are left to build. Panels and groups also register a column of their own, which must happen
    // here so that the records after them can name it as their parent.
    QWidget* make(const Control& control, QWidget* owner)
    {
        switch (control.kind) {
        case Kind::Panel: {
            auto* frame = new QFrame(owner);
            m_containers[control.name] = {frame, new QVBoxLayout(frame)};
            setName(frame, control.name);
            return frame;
        }
        case Kind::Group: {
            auto* group = new QGroupBox(text(control.caption), owner);
            m_containers[control.name] = {group, new QVBoxLayout(group)};
            setName(group, control.name);
            return group;
        }
        case Kind::CheckBox: {
            auto* box = new QCheckBox(text(control.caption), owner);
            setName(box, control.name);
            box->setChecked(control.flags & kChecked);
            return box;
        }
        case Kind::Viewer: {
            auto* viewer = new HtmlViewer(owner);
            setName(viewer, control.name);
            viewer->setFrameStyle(QFrame::Box | QFrame::Plain);
            return viewer;
        }
        default: return makeButton(control, owner);
        }
    }

    static QPushButton* makeButton(const Control& control, QWidget* owner)
    {
        auto* button = new QPushButton(text(control.caption), owner);
        setName(button, control.name);
        // Must be set before SetHint, which reads the property once to decide on the tool tip; set
        // afterwards, the hint would already be showing.
        if (control.flags & kQuietHint)
            button->setProperty("showHint", false);
        if (control.hint)
            SetHint(button, text(control.hint));
        if (control.flags & kDefault)
            button->setDefault(true);
        if (control.flags & kBold) {
            // Changes a copy of the button's own font, so family and size stay as they are and
            // only the weight differs.
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
        }
        return button;
    }

    PageControl& m_pages;
    // Containers seen so far, by table name. The pointers do not own anything; the widgets belong
    // to their Qt parents.
    std::map<std::string, Container> m_containers;
    // The pages in table order, each with its record, from which finish takes the tab text and the
    // kNoTab flag.
    std::vector<std::pair<QFrame*, const Control*>> m_sheets;
};

// A named frame; a width of 0 leaves the width to the layout, a positive one fixes it.
QFrame* panel(QWidget* parent, const char* name, int width = 0)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        frame->setFixedWidth(width);
    return frame;
}

// Installs the row as the layout of `owner`, which must not have one yet. Spacing is 0, so gaps
// come only from the margin and from spacer panels.
QHBoxLayout* row(QWidget* owner, int margin)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    return layout;
}

// The title bar: the title, the logo animation and the (hidden) close button between spacers.
QFrame* buildTitleBar(QWidget& form)
{
    QFrame* top = panel(&form, "TopPanel");
    // The panels in this bar have fixed widths and the title has the only stretch factor, so the
    // title takes what is left. With the close panel hidden the fixed part is 12 + 12 + 194 + 12 +
    // 12 = 242 pixels; a 640 pixel wide window leaves 398 for the title.
    top->setFixedHeight(56);
    QHBoxLayout* layout = row(top, 0);
    layout->addWidget(panel(top, "RightTopSpacerPanel", 12));
    auto* title = new QLabel(QStringLiteral("Atlavie Explorer 1.3.3"), top);
    title->setObjectName(QStringLiteral("TitlePanel"));
    QFont titleFont(QStringLiteral("Arial"));
    // Given in pixels, not points, so that the text keeps its proportion to the bar's fixed height
    // of 56 pixels.
    titleFont.setPixelSize(19);
    title->setFont(titleFont);
    layout->addWidget(title, 1);
    layout->addWidget(panel(top, "TopBetweenSpacerPanel", 12));
    QFrame* animationPanel = panel(top, "AnimationPanel", 194);
    auto* logo = new LogoAnimation(animationPanel);
    logo->setObjectName(QStringLiteral("LogoAnimation"));
    row(animationPanel, 0)->addWidget(logo);
    layout->addWidget(animationPanel);
    layout->addWidget(panel(top, "LogoRightSpacerPanel", 12));
    QFrame* closePanel = panel(top, "CloseButtonPanel", 105);
    auto* close = new QPushButton(QStringLiteral("&Close"), closePanel);
    close->setObjectName(QStringLiteral("TopCloseButton"));
    (new QHBoxLayout(closePanel))->addWidget(close);
    // The panel is hidden, not the button, so the 105 pixels close up. To bring the button back,
    // show CloseButtonPanel; showing TopCloseButton alone has no visible effect.
    closePanel->hide();
    layout->addWidget(closePanel);
    layout->addWidget(panel(top, "LeftTopSpacerPanel", 12));
    return top;
}

// The console and the "Stop Waiting" button.
QFrame* buildConsole(QWidget& form)
{
    QFrame* bottom = panel(&form, "BottomPanel");
    bottom->setFixedHeight(61);
    QHBoxLayout* layout = row(bottom, 2);
    auto* console = new QPlainTextEdit(bottom);
    console->setObjectName(QStringLiteral("consoleRichText"));
    console->setReadOnly(true);
    // Long lines are not wrapped but reached with the horizontal scroll bar. Both bars are always
    // on, so the small text area does not change size as output arrives.
    console->setLineWrapMode(QPlainTextEdit::NoWrap);
    console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    console->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(console, 1);
    QFrame* stopPanel = panel(bottom, "stopWaitingPanel", 145);
    auto* stop = new QPushButton(QStringLiteral("Stop Waiting"), stopPanel);
    stop->setObjectName(QStringLiteral("StopWaitingButton"));
    SetHint(stop,
            QStringLiteral("Stop waiting for running installation ( not this does not itself cancel the "
                           "installation - just doesn't wait for it to return )"));
    // Fits the fixed space: the bar's 61 pixels less two margins of 2 leave 57 for a height of 41,
    // and the panel's 145 pixels hold a width of 121.
    stop->setFixedSize(121, 41);
    row(stopPanel, 0)->addWidget(stop);
    layout->addWidget(stopPanel);
    return bottom;
}

} // namespace

// The full hint is stored in any case, so HintOf answers it even for a control that does not show
// it.
void SetHint(QWidget* control, const QString& hint)
{
    control->setProperty("hint", hint);
    // A control that never had the property gives an invalid value, which counts as showing; only
    // an explicit false suppresses the tip. The property is read at this moment, so changing it
    // later needs another SetHint call.
    const QVariant shows = control->property("showHint");
    control->setToolTip(!shows.isValid() || shows.toBool() ? hint : QString());
}

// Empty when no hint was ever set, since a missing property converts to an empty string.
QString HintOf(const QWidget* control)
{
    return control->property("hint").toString();
}

void BuildMainFormControls(QWidget& form)
{
    auto* layout = new QVBoxLayout(&form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTitleBar(form));

    QFrame* middle = panel(&form, "Panel1");
    auto* middleLayout = new QVBoxLayout(middle);
    middleLayout->setContentsMargins(3, 3, 3, 3);
    auto* pages = new PageControl(middle);
    pages->setObjectName(QStringLiteral("WizardPages"));
    middleLayout->addWidget(pages);
    // The only part with a stretch factor, so it takes the height between the two fixed bars: a
    // form 600 pixels high leaves 600 - 56 - 61 = 483, and the margins of 3 leave 477 for the
    // pages.
    layout->addWidget(middle, 1);
    PageBuilder builder(*pages);
    for (const Control& control : kPages)
        builder.build(control);
    // Needed after the loop: until now the sheets are only collected and the page control is still
    // empty.
    builder.finish();

    layout->addWidget(buildConsole(form));
}
