/*
 * Builds the settings tab and keeps the settings it edits, with a connection string and an
 * application code held separately for each of two destinations. Stored values and controls are
 * apart: the setters store a value and then show it, while leaving a control hands the stored and
 * the shown value to the window's DataChanged. Handlers and setters run their work as steps whose
 * failures go to the window's error routine. The controls are made in the constructor, so
 * connectHandlers comes after it. A destination has to be selected before its string or code is
 * set, because its number decides which copy is written.
 */
#include "listener/shell/SettingsTab.h"

#include "listener/shell/CRegistry.h"
#include "listener/shell/InterfaceRoutines.h"
#include "listener/shell/WindowControls.h"
#include "listener/shell/frmMain.h"
#include "listener/shell/frmMainDesign.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/StepRunner.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace listener {

namespace {

const QString enterCodeText = QStringLiteral("Please enter an application code");

// The settings tab, where the application code box is.
constexpr int SettingsTabIndex = 3;

} // namespace

SettingsTab::SettingsTab(frmMain& window, QWidget& parent) : m_window(window)
{
    m_frame = borderlessFrame(QStringLiteral("fmTarnSUITEFrame"), parent);
    m_txtDataServerPath = new ui::TextBox(QStringLiteral("txtDataServerPath"), m_frame);
    m_chkDDInstalled = new ui::CheckBox(QStringLiteral("chkDDInstalled"), m_frame);
    m_chkDDInstalled->setText(QStringLiteral("Data dictionary installed?"));
    // The wrapper only points to the text box; the connection string has to be written and read
    // through it, since the box itself holds masked text.
    m_ddConnection.emplace(*new ui::TextBox(QStringLiteral("txtDDConnectionString"), m_frame));
    m_imgDDConnections = pictureButton(QStringLiteral("imgDDConnections"), QStringLiteral("Build the connection"),
                                       QStyle::SP_DriveNetIcon, *m_frame);
    m_chkTruncateStrings = new ui::CheckBox(QStringLiteral("chkTruncateStrings"), m_frame);
    m_chkTruncateStrings->setText(QStringLiteral("Truncate strings?"));
    // Has to come before the layout, which looks for controls by name among the children the frame
    // has by then.
    createDestinationGroup();
    layOutGrid(*m_frame, *new QGridLayout(m_frame), design::settingsFrame, design::settingsStretch);
    // The layout makes this label from the design table, so it can be found only now, and the
    // table must name it.
    m_lblDDConnectionString = designedChild<QLabel>(*m_frame, "lblDDConnectionString");
    // Usable only while the box above is ticked, which it is not until the settings say so.
    m_lblDDConnectionString->setEnabled(false);
    txtDDConnectionString()->setEnabled(false);
    m_imgDDConnections->setEnabled(false);
    m_frame->setVisible(false);
}

void SettingsTab::createDestinationGroup()
{
    // The destination's options are option buttons of one group, whatever their prefix says.
    auto* destination = new QGroupBox(QStringLiteral("Destination"), m_frame);
    destination->setObjectName(QStringLiteral("frmDestination"));
    auto* grid = new QGridLayout(destination);
    // Option 1 goes to slot 0 and column 0, option 2 to slot 1 and column 1, because the array,
    // the captions and the grid count from 0.
    for (int index = 1; index <= 2; ++index) {
        auto* option = new ui::OptionButton(QStringLiteral("chkTarnSUITE"), destination, index);
        option->setText(QString::fromUtf8(design::destinationCaptions[index - 1]));
        grid->addWidget(option, 0, index - 1);
        m_chkTarnSUITE[static_cast<size_t>(index - 1)] = option;
    }
    m_txtCurrentApplicationCode = new ui::TextBox(QStringLiteral("txtCurrentApplicationCode"), destination);
    m_connection.emplace(*new ui::TextBox(QStringLiteral("txtConnectionString"), destination));
    m_imgConnections = pictureButton(QStringLiteral("imgConnections"), QStringLiteral("Build the connection"),
                                     QStyle::SP_DriveNetIcon, *destination);
    // The two options were placed by hand above; the table places what it names among the group's
    // own children.
    layOutGrid(*destination, *grid, design::destinationGroup, design::destinationStretch);
}

void SettingsTab::connectHandlers()
{
    // Wraps a handler in the window's event guard under its procedure name.
    const auto handle = [this](const char* procedure, auto handler) {
        return m_window.guarded(QString::fromUtf8(procedure), std::move(handler));
    };
    for (int index = 1; index <= 2; ++index) {
        ui::OptionButton* option = m_chkTarnSUITE[static_cast<size_t>(index - 1)];
        QObject::connect(option, &ui::OptionButton::Click, &m_window,
                         handle("chkTarnSUITE_Click", [this, index] { chkTarnSUITE_Click(index); }));
        QObject::connect(option, &ui::OptionButton::LostFocus, &m_window,
                         handle("chkTarnSUITE_LostFocus", [this, index] { chkTarnSUITE_LostFocus(index); }));
    }
    QObject::connect(m_chkDDInstalled, &ui::CheckBox::Click, &m_window,
                     handle("chkDDInstalled_Click", [this] { chkDDInstalled_Click(); }));
    QObject::connect(m_chkDDInstalled, &ui::CheckBox::LostFocus, &m_window,
                     handle("chkDDInstalled_LostFocus", [this] { chkDDInstalled_LostFocus(); }));
    // This tick is compared only when the box is left; no Click handler is connected for it here.
    QObject::connect(m_chkTruncateStrings, &ui::CheckBox::LostFocus, &m_window,
                     handle("chkTruncateStrings_LostFocus", [this] { chkTruncateStrings_LostFocus(); }));
    QObject::connect(m_txtDataServerPath, &ui::TextBox::LostFocus, &m_window,
                     handle("txtDataServerPath_LostFocus", [this] { txtDataServerPath_LostFocus(); }));
    QObject::connect(txtDDConnectionString(), &ui::TextBox::LostFocus, &m_window,
                     handle("txtDDConnectionString_LostFocus", [this] { txtDDConnectionString_LostFocus(); }));
    QObject::connect(txtConnectionString(), &ui::TextBox::LostFocus, &m_window,
                     handle("txtConnectionString_LostFocus", [this] { txtConnectionString_LostFocus(); }));
    QObject::connect(m_txtCurrentApplicationCode, &ui::TextBox::LostFocus, &m_window,
                     handle("txtCurrentApplicationCode_LostFocus", [this] { txtCurrentApplicationCode_LostFocus(); }));
    QObject::connect(m_imgConnections, &QToolButton::clicked, &m_window,
                     handle("imgConnections_Click", [this] { imgConnections_Click(); }));
    QObject::connect(m_imgDDConnections, &QToolButton::clicked, &m_window,
                     handle("imgDDConnections_Click", [this] { imgDDConnections_Click(); }));
}

int SettingsTab::ErrorHandler(const QString& label)
{
    return m_window.ErrorHandler(label);
}

// ---- The settings ------------------------------------------------------------------------------

QString SettingsTab::ConnectionString() const
{
    // Destination 1 reads the control string and 2 the planning string; another number gives an
    // empty string.
    switch (m_destinationDatabase) {
    case 1: return m_controlConnectionString;
    case 2: return m_planningConnectionString;
    default: return {};
    }
}

void SettingsTab::setConnectionString(const QString& connection)
{
    vb::StepRunner proc(QStringLiteral("frmMain.ConnectionString_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Only the current destination's copy changes: with 2 selected, the control string stays as it
    // was. A number other than 1 or 2 stores nothing and leaves the box alone.
    if (m_destinationDatabase == 1)
        m_controlConnectionString = connection;
    else if (m_destinationDatabase == 2)
        m_planningConnectionString = connection;
    else
        return;
    // Refilling through the wrapper also renews the string that a masked password in the box
    // refers to.
    proc.step([&] { m_connection->show(ConnectionString()); });
}

QString SettingsTab::CurrentApplicationCode() const
{
    switch (m_destinationDatabase) {
    case 1: return m_controlAppCode;
    case 2: return m_planningAppCode;
    default: return {};
    }
}

void SettingsTab::setCurrentApplicationCode(const QString& code)
{
    vb::StepRunner proc(QStringLiteral("frmMain.CurrentApplicationCode_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Follows the same rule as the connection string, so setting the code of one destination does
    // not overwrite that of the other.
    if (m_destinationDatabase == 1)
        m_controlAppCode = code;
    else if (m_destinationDatabase == 2)
        m_planningAppCode = code;
    else
        return;
    proc.step([&] { m_txtCurrentApplicationCode->setText(CurrentApplicationCode()); });
}

void SettingsTab::selectDestination(int32_t destination)
{
    // Stored before the option is touched, so ConnectionString and CurrentApplicationCode answer
    // for the new destination from here on. Their boxes are not refilled by this method; the
    // setters do that.
    m_destinationDatabase = destination;
    // The option's click handler does nothing while the destination itself selects it.
    struct Selecting {
        bool& flag;
        explicit Selecting(bool& changing) : flag(changing) { flag = true; }
        // Runs also when the lookup of the option throws, so a failed selection does not leave
        // later clicks ignored.
        ~Selecting() { flag = false; }
    } selecting(m_changingDestination);
    chkTarnSUITE(destination)->setValue(true);
}

int32_t SettingsTab::selectedDestination() const
{
    // Reads the option, not the stored number, so after a click it can be ahead of
    // m_destinationDatabase. When option 1 is not selected the answer is 2, even if neither is.
    return m_chkTarnSUITE[0]->Value() ? 1 : 2;
}

void SettingsTab::setDataServerPath(const QString& command)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DataServerPath_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Stored outside the steps, so the value is kept even if showing it fails.
    m_dataServerPath = command;
    proc.step([&] { m_txtDataServerPath->setText(m_dataServerPath); });
}

void SettingsTab::setDDInstalled(uint8_t installed)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DDInstalled_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Kept as given: a value the box refuses stays stored.
    m_ddInstalled = installed;
    proc.step([&] { m_chkDDInstalled->setValue(installed); });
    // Called directly, so the dependent controls follow the tick even if setValue raised no event.
    // With a tick it loads the box from the registry, so setDDConnectionString has to run later if
    // its string is to stay in the box.
    proc.step([&] { chkDDInstalled_Click(); });
}

void SettingsTab::setDDConnectionString(const QString& connection)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DDConnectionString_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    m_ddConnectionString = connection;
    // Shown whatever the state of the tick, which decides only whether the box is enabled.
    proc.step([&] { m_ddConnection->show(m_ddConnectionString); });
}

void SettingsTab::setTruncateStrings(uint8_t truncate)
{
    vb::StepRunner proc(QStringLiteral("frmMain.TruncateStrings_Let"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Any value but 0 becomes 1: 255, for example, is stored as 1.
    m_truncateStrings = truncate == 0 ? 0 : 1;
    proc.step([&] { m_chkTruncateStrings->setValue(m_truncateStrings); });
}

QString SettingsTab::connectionInBox(const ui::TextBox* box) const
{
    // Callers pass one of the two connection boxes; anything other than the destination's is taken
    // for the data dictionary's.
    return (box == txtConnectionString() ? *m_connection : *m_ddConnection).connection();
}

ui::OptionButton* SettingsTab::chkTarnSUITE(int index) const
{
    // Takes the option's own number, 1 or 2, not its slot in the array.
    return element(m_chkTarnSUITE, "chkTarnSUITE", index);
}

// ---- Destination options -----------------------------------------------------------------------

void SettingsTab::chkTarnSUITE_Click(int index)
{
    (void)index;
    // The destination selecting its own option applies nothing.
    if (m_changingDestination)
        return;
    vb::StepRunner proc(QStringLiteral("frmMain.chkTarnSUITE_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // With destination 1 stored and option 2 clicked, "1" is compared with "2". This runs before
    // UpdateApplicationState, so the change is reported by the time the settings are applied.
    proc.step([&] {
        m_window.DataChanged(QString::number(m_destinationDatabase),
                             chkTarnSUITE(1)->Value() ? QStringLiteral("1") : QStringLiteral("2"));
    });
    proc.step([&] { m_window.UpdateApplicationState(); });
}

void SettingsTab::chkTarnSUITE_LostFocus(int index)
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkTarnSUITE_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Uses the number of the option that was left, whether or not it is selected: with destination
    // 1 stored, leaving option 2 hands over "1" and "2".
    proc.step([&] { m_window.DataChanged(QString::number(m_destinationDatabase), QString::number(index)); });
}

// ---- Check boxes -------------------------------------------------------------------------------

void SettingsTab::chkDDInstalled_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkDDInstalled_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Only the value 1 counts as ticked; any other disables the box, its label and its button but
    // keeps the box's text.
    const bool ticked = m_chkDDInstalled->Value() == 1;
    txtDDConnectionString()->setEnabled(ticked);
    m_lblDDConnectionString->setEnabled(ticked);
    m_imgDDConnections->setEnabled(ticked);
    if (ticked) {
        // Replaces the box's text with the registry's string, unsaved typing included; a missing
        // value empties the box. m_ddConnectionString is not touched, so leaving the box can still
        // report a difference.
        proc.step([&] {
            m_ddConnection->show(CRegistry().GetRegistryValue(frmMain::SettingsRoot, frmMain::SettingsKey,
                                                              QStringLiteral("DDConnectionString"), QString()));
        });
    }
}

void SettingsTab::chkDDInstalled_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkDDInstalled_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Both sides are numbers as text, so a stored 0 and a ticked box give "0" and "1".
    proc.step(
        [&] { m_window.DataChanged(QString::number(m_ddInstalled), QString::number(m_chkDDInstalled->Value())); });
}

void SettingsTab::chkTruncateStrings_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkTruncateStrings_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        m_window.DataChanged(QString::number(m_truncateStrings), QString::number(m_chkTruncateStrings->Value()));
    });
}

// ---- Text boxes --------------------------------------------------------------------------------

void SettingsTab::txtDataServerPath_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtDataServerPath_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Only reports the two texts; m_dataServerPath keeps its value until setDataServerPath runs.
    proc.step([&] { m_window.DataChanged(m_dataServerPath, m_txtDataServerPath->Text()); });
}

void SettingsTab::txtDDConnectionString_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtDDConnectionString_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Compares the string the box stands for, since its masked text would differ from a stored
    // string that holds a password.
    proc.step([&] { m_window.DataChanged(m_ddConnectionString, m_ddConnection->connection()); });
}

void SettingsTab::txtConnectionString_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtConnectionString_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Read once before the steps, because setting the string refills the box; the comparison and
    // the update then work with the same text.
    const QString inBox = m_connection->connection();
    proc.step([&] { m_window.DataChanged(ConnectionString(), inBox); });
    // Once anything was flagged, leaving the box applies it, changed or not.
    if (m_window.IsDirty()) {
        // The order matters: the string is in place before the defaults are collected, and they
        // are collected before they are displayed.
        proc.step([&] { setConnectionString(inBox); });
        proc.step([&] { m_window.registration().CollectDefaults(); });
        proc.step([&] { m_window.registration().DisplayDefaults(); });
    }
}

void SettingsTab::txtCurrentApplicationCode_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtCurrentApplicationCode_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    const QString code = m_txtCurrentApplicationCode->Text();
    // Only a text without characters is refused; blanks pass as a code.
    if (code.isEmpty()) {
        // Back to the box, which may not be left without a code.
        proc.step([&] { m_window.tabOptions()->setSelectedIndex(SettingsTabIndex); });
        // Follows the tab change, so that the box is in view when it takes the focus.
        proc.step([&] { m_txtCurrentApplicationCode->setFocus(Qt::OtherFocusReason); });
        proc.step([&] { m_window.setStatus(enterCodeText); });
        // Leaves before anything is stored, so the code last set stays in force.
        return;
    }
    proc.step([&] { m_window.setCurrentApplicationCode(code); });
    proc.step([&] { m_window.DataChanged(CurrentApplicationCode(), code); });
    proc.step([&] { m_window.UpdateApplicationState(); });
}

// ---- Connection buttons ------------------------------------------------------------------------

void SettingsTab::imgConnections_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.imgConnections_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Flags nothing: the box is compared when it is left.
    proc.step([&] { buildConnection(*m_connection); });
}

void SettingsTab::imgDDConnections_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.imgDDConnections_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Works on the box alone: m_ddConnectionString stays as it was until its setter runs.
    proc.step([&] { buildConnection(*m_ddConnection); });
}

void SettingsTab::buildConnection(ConnectionBox& box)
{
    // The dialog gets the full string, with a password that is still masked put back. A cancelled
    // edit shows the same string again, and a cancelled new connection leaves the box empty.
    box.show(InterfaceRoutines::BuildConnection(box.connection(), &m_window));
}

} // namespace listener
