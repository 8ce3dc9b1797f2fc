// The main window's monitor and settings tab handlers.
#include "listener/shell/frmMain.h"

#include "listener/shell/InterfaceRoutines.h"
#include "listener/shell/ShownConnectionString.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/StepRunner.h"

#include <QToolButton>

#include <QLineEdit>

namespace listener {

namespace {

const QString failedStartText = QStringLiteral("Failed Start Monitoring.......");
const QString enterCodeText = QStringLiteral("Please enter an application code");

// The settings tab, where the application code box is.
constexpr int SettingsTab = 3;

// Spells a Boolean as Visual Basic does when it turns one into text, so the result is a word and
// never a digit.
QString tickText(bool selected)
{
    return selected ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

// Wires each control of the tab to its handler through guard(), which receives the procedure's
// name together with the handler. Call it once for a form: Qt does not recognise two lambda
// connections as the same, so a second call would make every handler here run twice for each
// signal.
void frmMain::connectSettingsHandlers()
{
    // Builds the slot for one signal. The procedure name and the handler are captured by value
    // because the slot outlives this function; a reference to either would dangle by the first
    // click. The slot takes no parameters, so Qt drops whatever the signal carries, such as the
    // checked flag of QToolButton::clicked.
    const auto handle = [this](const QString& procedure, auto handler) {
        return [this, procedure, handler] { guard(QStringLiteral("frmMain.") + procedure, handler); };
    };
    // Handlers count the options from 1 and the array counts from 0, so option 3 is
    // m_optProgramMode[2]. The index is captured by value, which lets each connection keep its own
    // number after the loop has moved on.
    for (int index = 1; index <= 3; ++index) {
        ui::OptionButton* option = m_optProgramMode[static_cast<size_t>(index - 1)];
        connect(option, &ui::OptionButton::Click, this,
                handle(QStringLiteral("optProgramMode_Click"), [this, index] { optProgramMode_Click(index); }));
        connect(option, &ui::OptionButton::LostFocus, this,
                handle(QStringLiteral("optProgramMode_LostFocus"), [this, index] { optProgramMode_LostFocus(index); }));
    }
    // Same numbering for the destinations: options 1 and 2 sit at 0 and 1 in the array. The
    // handlers compare these numbers with DestinationDatabase(), so the order of the array carries
    // meaning.
    for (int index = 1; index <= 2; ++index) {
        ui::OptionButton* option = m_chkTarnSUITE[static_cast<size_t>(index - 1)];
        connect(option, &ui::OptionButton::Click, this,
                handle(QStringLiteral("chkTarnSUITE_Click"), [this, index] { chkTarnSUITE_Click(index); }));
        connect(option, &ui::OptionButton::LostFocus, this,
                handle(QStringLiteral("chkTarnSUITE_LostFocus"), [this, index] { chkTarnSUITE_LostFocus(index); }));
    }
    connect(m_chkDDInstalled, &ui::CheckBox::Click, this,
            handle(QStringLiteral("chkDDInstalled_Click"), [this] { chkDDInstalled_Click(); }));
    connect(m_chkDDInstalled, &ui::CheckBox::LostFocus, this,
            handle(QStringLiteral("chkDDInstalled_LostFocus"), [this] { chkDDInstalled_LostFocus(); }));
    // The controls from here to the application code are wired for LostFocus only, so an edit is
    // looked at once, when the user leaves the control, and not on each keystroke.
    connect(m_chkTruncateStrings, &ui::CheckBox::LostFocus, this,
            handle(QStringLiteral("chkTruncateStrings_LostFocus"), [this] { chkTruncateStrings_LostFocus(); }));
    connect(m_txtDataServerPath, &ui::TextBox::LostFocus, this,
            handle(QStringLiteral("txtDataServerPath_LostFocus"), [this] { txtDataServerPath_LostFocus(); }));
    connect(m_txtDDConnectionString, &ui::TextBox::LostFocus, this,
            handle(QStringLiteral("txtDDConnectionString_LostFocus"), [this] { txtDDConnectionString_LostFocus(); }));
    connect(m_txtConnectionString, &ui::TextBox::LostFocus, this,
            handle(QStringLiteral("txtConnectionString_LostFocus"), [this] { txtConnectionString_LostFocus(); }));
    connect(m_txtCurrentApplicationCode, &ui::TextBox::LostFocus, this,
            handle(QStringLiteral("txtCurrentApplicationCode_LostFocus"),
                   [this] { txtCurrentApplicationCode_LostFocus(); }));
    connect(m_imgConnections, &QToolButton::clicked, this,
            handle(QStringLiteral("imgConnections_Click"), [this] { imgConnections_Click(); }));
    connect(m_imgDDConnections, &QToolButton::clicked, this,
            handle(QStringLiteral("imgDDConnections_Click"), [this] { imgDDConnections_Click(); }));
}

// ---- Mode options -----------------------------------------------------------------------------

void frmMain::optProgramMode_Click(int index)
{
    // The mode write keeps its own failures; this only catches one that got out of it anyway.
    try {
        setProgramMode(index);
    } catch (...) {
        // Whatever was thrown stops here and does not reach guard(), so this text and the emptied
        // data box are the signs of the failure that this handler leaves.
        setMonitoringText(failedStartText);
        m_txtDGData->setText(QString());
    }
}

void frmMain::optProgramMode_LostFocus(int index)
{
    vb::StepRunner proc(QStringLiteral("frmMain.optProgramMode_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // A number against "True" or "False": leaving a mode option always flags the settings.
    proc.step([&] { DataChanged(QString::number(ProgramMode()), tickText(optProgramMode(index)->Value())); });
}

// ---- Destination options ----------------------------------------------------------------------

void frmMain::chkTarnSUITE_Click(int index)
{
    (void)index;
    // The destination selecting its own option applies nothing.
    if (m_changingDestination)
        return;
    vb::StepRunner proc(QStringLiteral("frmMain.chkTarnSUITE_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Option 1 alone decides the number, which is why the clicked index is not needed: selected
    // means "1", otherwise "2". With destination 2 stored and option 1 just selected, "2" is
    // compared with "1".
    proc.step([&] {
        DataChanged(QString::number(DestinationDatabase()),
                    chkTarnSUITE(1)->Value() ? QStringLiteral("1") : QStringLiteral("2"));
    });
    // Runs after every click that gets past the check above, even when the click selects the
    // destination that is already stored.
    proc.step([&] { UpdateApplicationState(); });
}

void frmMain::chkTarnSUITE_LostFocus(int index)
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkTarnSUITE_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { DataChanged(QString::number(DestinationDatabase()), QString::number(index)); });
}

// ---- Check boxes ------------------------------------------------------------------------------

void frmMain::chkDDInstalled_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkDDInstalled_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // DataChanged takes two texts, so the stored number and the box's number are both written out
    // in decimal before they are compared.
    proc.step([&] { DataChanged(QString::number(DDInstalled()), QString::number(m_chkDDInstalled->Value())); });
}

void frmMain::chkTruncateStrings_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.chkTruncateStrings_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    proc.step([&] { DataChanged(QString::number(TruncateStrings()), QString::number(m_chkTruncateStrings->Value())); });
}

// ---- Text boxes -------------------------------------------------------------------------------

void frmMain::txtDataServerPath_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtDataServerPath_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // The path goes in as it was typed; nothing is trimmed or normalised at this point.
    proc.step([&] { DataChanged(DataServerPath(), m_txtDataServerPath->Text()); });
}

void frmMain::txtDDConnectionString_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtDDConnectionString_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // The box holds the display form of a connection string, so its text is first turned back by
    // connectionInBox. Comparing the raw text could report a difference where the user edited
    // nothing.
    proc.step([&] { DataChanged(DDConnectionString(), connectionInBox(m_txtDDConnectionString)); });
}

void frmMain::txtConnectionString_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtConnectionString_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Read once, before the steps, so the string that is compared is also the one that gets
    // stored, whatever the later steps do to the box.
    const QString inBox = connectionInBox(m_txtConnectionString);
    proc.step([&] { DataChanged(ConnectionString(), inBox); });
    // Once anything was flagged, leaving the box applies it, changed or not.
    if (IsDirty()) {
        // Stored first, then the defaults are collected, then displayed. Keep this order, so that
        // the collecting starts with the new string in force and the display shows what was just
        // collected.
        proc.step([&] { setConnectionString(inBox); });
        proc.step([&] { registration().CollectDefaults(); });
        proc.step([&] { registration().DisplayDefaults(); });
    }
}

void frmMain::txtCurrentApplicationCode_LostFocus()
{
    vb::StepRunner proc(QStringLiteral("frmMain.txtCurrentApplicationCode_LostFocus"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Only a text without any characters counts as empty below; a code made of blanks is accepted
    // as a code.
    const QString code = m_txtCurrentApplicationCode->Text();
    if (code.isEmpty()) {
        // Back to the box, which may not be left without a code.
        proc.step([&] { m_tabOptions->setSelectedIndex(SettingsTab); });
        // The tab has to be selected first, because a widget on a hidden page cannot take the
        // keyboard focus until it is shown.
        proc.step([&] { m_txtCurrentApplicationCode->setFocus(Qt::OtherFocusReason); });
        proc.step([&] { setMonitoringText(enterCodeText); });
        // Leaves before the setter, so an emptied box neither overwrites the stored code nor
        // updates the application state.
        return;
    }
    proc.step([&] { setCurrentApplicationCode(code); });
    proc.step([&] { DataChanged(CurrentApplicationCode(), code); });
    proc.step([&] { UpdateApplicationState(); });
}

// ---- Connection buttons -----------------------------------------------------------------------

void frmMain::imgConnections_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.imgConnections_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Flags nothing: the box is compared when it is left.
    proc.step([&] {
        // The argument is worked out before showConnection replaces the remembered string, so the
        // builder starts from what the box means now, including edits that have not been compared
        // yet.
        showConnection(m_txtConnectionString,
                       InterfaceRoutines::BuildConnection(connectionInBox(m_txtConnectionString), this));
    });
}

void frmMain::imgDDConnections_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.imgDDConnections_Click"),
                        [this](const QString& label) { return ErrorHandler(label); });
    // Takes the same path as imgConnections_Click. The box pointer is what selects the remembered
    // string, so both calls must name the same box.
    proc.step([&] {
        showConnection(m_txtDDConnectionString,
                       InterfaceRoutines::BuildConnection(connectionInBox(m_txtDDConnectionString), this));
    });
}

// ---- Connection strings in their boxes -------------------------------------------------------

void frmMain::showConnection(ui::TextBox* box, const QString& connection)
{
    (box == m_txtConnectionString ? m_connectionShown : m_ddConnectionShown) = connection;
    // The full string has just been remembered and the box gets its display form. The two belong
    // together: connectionInBox reads the box against the remembered string, so new connection
    // text for these boxes should come through here and not through a bare setText.
    box->setText(shownConnectionString(connection));
    // A long string shows from its start, where its provider and file stand.
    if (auto* line = qobject_cast<QLineEdit*>(&box->editor()))
        line->setCursorPosition(0);
}

// The way back from showConnection: combines the text in the box with the string last shown there.
// Any box other than m_txtConnectionString is taken as the DD box, here and in showConnection, so
// a third connection box would need its own remembered string and a wider choice in both.
QString frmMain::connectionInBox(const ui::TextBox* box) const
{
    return connectionStringFromBox(box->Text(), box == m_txtConnectionString ? m_connectionShown : m_ddConnectionShown);
}

} // namespace listener
