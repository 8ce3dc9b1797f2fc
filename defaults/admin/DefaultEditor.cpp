/*
 * Builds and runs the editor for one default of a record type: a field list with its datatype,
 * seven option buttons for the kind of default, and the text boxes and sequence list that hold its
 * value. startNew or LoadDefault fills it, OptionSwitch enables the editors of the chosen kind,
 * and SaveDefault turns the selected option and its text into a single string that writeDefault
 * stores. m_newDefault decides whether a save adds a row or updates one, while m_application and
 * m_recordType say whose row it is. LoadDefault looks a default up under the record type already
 * held, so that has to be set before it is called.
 */
#include "defaults/admin/DefaultEditor.h"

#include "defaults/admin/ErrorBox.h"
#include "defaults/admin/FieldText.h"
#include "defaults/admin/envMain.h"
#include "defaults/engine/DefaultTypes.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace defaults {

namespace {

// The field row and the editor's frame, in the defaults frame.
const ui::Placement fieldRowDesign[] = {
    {"lblField", "Select Field", 4320, 240, 2800, 240}, {"cboFields", nullptr, 4320, 480, 2800, 315},
    {"lblType", "Datatype", 7260, 240, 2800, 240},      {"txtDatatype", nullptr, 7260, 480, 2800, 315},
    {"fraDefType", nullptr, 4320, 900, 5820, 4680},
};

// The kinds of default stand down the left, each with its editor (and the editor's label)
// under it; 6 beside 5, 7 at the foot. Index i is option i.
const ui::Placement optionDesign[] = {
    {"optDefType", "Literal Value", 120, 240, 5500, 255},
    {"optDefType", "From a Sequence", 120, 900, 5500, 255},
    {"optDefType", "Expression or Function", 120, 1770, 5500, 255},
    {"optDefType", "Composite (made up from the results of the above)", 120, 2820, 5500, 255},
    {"optDefType", "Prompt for Input with Text Box", 120, 3690, 5500, 255},
    {"optDefType", "Prompt for Input with Pick List", 120, 3690, 5500, 255},
    {"optDefType", "Use Foreign Key (passed by parent application)", 120, 4560, 5500, 255},
};

// The editors of the kinds, in the "Default Type" frame.
const ui::Placement editorDesign[] = {
    {"txtLiteralValue", nullptr, 360, 510, 5200, 315},
    {"lblSequence", "Select Sequence", 360, 1155, 5200, 225},
    {"cboSequences", nullptr, 360, 1380, 5200, 315},
    {"lblExpression", "Type SQL for Default", 360, 2025, 4800, 225},
    {"txtExpressionSQL", nullptr, 360, 2250, 4800, 495},
    {"cmdBuildExpr", nullptr, 5220, 2250, 340, 315},
    {"lblComposite", "Composite Expression", 360, 3075, 4800, 225},
    {"txtComposite", nullptr, 360, 3300, 4800, 315},
    {"cmdBuildComposite", nullptr, 5220, 3300, 340, 315},
    {"lblPrompt", "Prompt Text", 360, 3945, 2500, 225},
    {"txtPrompt", nullptr, 360, 4170, 2500, 315},
    {"lblRowSource", "Build Row Source (use builder button)", 2940, 3945, 2620, 225},
    {"txtRowSource", nullptr, 2940, 4170, 2220, 315},
    {"cmdBuildRowSource", nullptr, 5220, 4170, 340, 315},
};

QPushButton* builderButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("'''"), parent);
    button->setObjectName(name);
    // In a dialog, Enter presses an auto-default button. Turned off, so that Enter in a
    // neighbouring text box does not set off a builder.
    button->setAutoDefault(false);
    return button;
}

// Runs one step of a sequence that goes on past its failures.
template <typename Fn>
void resumeNext(Fn&& fn)
{
    // Whatever is thrown ends only this step. Assignments made before the throw stand, so callers
    // preset their variables to values they can go on with.
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
    }
}

// Turns a missing register row into error 3021, so the optional it returns holds a row.
// PopulateFields and SaveDefault rely on that and dereference it without a check of their own.
std::optional<RegisteredApplication> registered(const QString& application)
{
    std::optional<RegisteredApplication> row = envMain::instance().registeredApplication(application);
    if (!row)
        throw vb::Error(3021, QStringLiteral("The application %1 is not in the register").arg(application));
    return row;
}

} // namespace

// The order matters: buildFieldRow creates the group frame that the options and editors are
// children of, buildEditors measures where buildOptions finally put option 6, and OptionSwitch
// touches all nine editor controls, so they must exist by then. Index 0 matches no kind and leaves
// them all disabled.
DefaultEditor::DefaultEditor(QWidget& frame) : QObject(&frame)
{
    buildFieldRow(frame);
    buildOptions();
    buildEditors();
    OptionSwitch(0);
}

void DefaultEditor::buildFieldRow(QWidget& frame)
{
    m_cboFields = new QComboBox(&frame);
    m_cboFields->setObjectName(QStringLiteral("cboFields"));
    m_cboFields->setEditable(false);
    m_txtDatatype = new ui::TextBox(QStringLiteral("txtDatatype"), &frame);
    // The text is worked out by CalculateDTypes from the selected column and is not for typing.
    m_txtDatatype->setLocked(true);
    ui::greyField(*m_txtDatatype);
    m_fraDefType = new QGroupBox(QStringLiteral("Default Type"), &frame);
    m_fraDefType->setObjectName(QStringLiteral("fraDefType"));
    // A disabled group box disables its children as well, so no option or editor answers while
    // this holds, whatever OptionSwitch has enabled. startNew lifts it.
    m_fraDefType->setEnabled(false);
    ui::layOut(frame, fieldRowDesign);
    ui::labelField(*ui::designed<QLabel>(frame, "lblField"), *m_cboFields);
    ui::labelField(*ui::designed<QLabel>(frame, "lblType"), *m_txtDatatype);
}

void DefaultEditor::buildOptions()
{
    // Options count from 1, so option i takes table entry i - 1. The same number is stored as
    // DefaultType and handed to OptionSwitch; reordering the table would change what stored
    // defaults mean.
    for (int i = 1; i <= 7; ++i) {
        const ui::Placement& design = optionDesign[i - 1];
        m_optDefType[i] = new ui::OptionButton(QString::fromLatin1(design.name), m_fraDefType, i);
        m_optDefType[i]->setText(QString::fromLatin1(design.caption));
        ui::place(*m_optDefType[i], design.left, design.top, design.width, design.height);
        connect(m_optDefType[i], &ui::OptionButton::Click, this, [this, i] { OptionSwitch(i); });
    }
    // Options 5 and 6 share a row: each as wide as its caption, so both are read whole.
    const int gap = ui::pixelsFromTwips(240);
    QRect five = m_optDefType[5]->geometry();
    five.setWidth(m_optDefType[5]->sizeHint().width());
    m_optDefType[5]->setGeometry(five);
    QRect six = m_optDefType[6]->geometry();
    // Option 6 keeps its designed place unless the caption of option 5 needs the room. If the gap
    // comes to 16 pixels and 2940 twips to 196, a caption ending at pixel 210 puts option 6 at
    // 226, and one ending at 150 leaves it at 196.
    six.moveLeft(std::max(five.right() + gap, ui::pixelsFromTwips(2940)));
    six.setWidth(m_optDefType[6]->sizeHint().width());
    m_optDefType[6]->setGeometry(six);
}

void DefaultEditor::buildEditors()
{
    QWidget* frame = m_fraDefType;
    m_txtLiteralValue = new ui::TextBox(QStringLiteral("txtLiteralValue"), frame);
    m_cboSequences = new ui::DataCombo(QStringLiteral("cboSequences"), frame);
    // The stored name shows even when that sequence no longer exists.
    m_cboSequences->setStyle(ui::dbcDropdownCombo);
    m_txtExpressionSQL = new ui::TextBox(QStringLiteral("txtExpressionSQL"), frame, ui::TextBox::Lines::Multi);
    m_cmdBuildExpr = builderButton(QStringLiteral("cmdBuildExpr"), frame);
    m_txtComposite = new ui::TextBox(QStringLiteral("txtComposite"), frame);
    m_cmdBuildComposite = builderButton(QStringLiteral("cmdBuildComposite"), frame);
    m_txtPrompt = new ui::TextBox(QStringLiteral("txtPrompt"), frame);
    m_txtRowSource = new ui::TextBox(QStringLiteral("txtRowSource"), frame);
    m_cmdBuildRowSource = builderButton(QStringLiteral("cmdBuildRowSource"), frame);
    ui::layOut(*frame, editorDesign);

    auto* rowSourceLabel = ui::designed<QLabel>(*frame, "lblRowSource");
    // The label may grow to fit its caption but is not made narrower than designed.
    rowSourceLabel->resize(std::max(rowSourceLabel->width(), rowSourceLabel->sizeHint().width()),
                           rowSourceLabel->height());
    // Option 6's editors stand under it.
    const int shift = m_optDefType[6]->x() - ui::pixelsFromTwips(2940);
    for (QWidget* control : std::initializer_list<QWidget*>{rowSourceLabel, m_txtRowSource, m_cmdBuildRowSource})
        control->move(control->x() + shift, control->y());

    // Every edit of a default's text is a change to save, the row source's included.
    for (ui::TextBox* box : {m_txtLiteralValue, m_txtExpressionSQL, m_txtComposite, m_txtPrompt, m_txtRowSource})
        connect(box, &ui::TextBox::Change, this, [this] { markChanged(); });
    connect(m_cboSequences, &ui::DataCombo::Click, this, [this] { markChanged(); });
}

// Forgets pending work by its flags alone: the controls keep their contents and nothing is
// written. With m_newDefault cleared, a later save would look for an existing row instead of
// adding one.
void DefaultEditor::discard()
{
    m_changed = false;
    m_newDefault = false;
}

// Fixes the field and takes the present contents as unchanged. Unlike discard it leaves
// m_newDefault alone, so a default being added is still added by the next save.
void DefaultEditor::settle()
{
    m_cboFields->setEnabled(false);
    m_changed = false;
}

// Prepares a blank literal default. The record type and application are kept because SaveDefault
// uses them later, whatever application is shown by then. The field list is filled last and
// nothing in it is selected, so the user has to choose a field before saving.
void DefaultEditor::startNew(const QString& recordType, const QString& application)
{
    m_recordType = recordType;
    m_newDefault = true;
    m_application = application;
    selectOption(1);
    // Called directly, so that the enabled editors match option 1 without depending on the button
    // to signal a click.
    OptionSwitch(1);
    m_cboFields->setEnabled(true);
    m_fraDefType->setEnabled(true);
    for (ui::TextBox* box : {m_txtLiteralValue, m_txtExpressionSQL, m_txtComposite, m_txtPrompt})
        box->setText({});
    m_cboSequences->setText({});
    PopulateFields(application);
}

// Disables every editor first and then enables those of the given kind, so nothing stays on from
// the kind before. Kinds 5 and 6 share the prompt box, and 6 adds the row source. Kind 7 has no
// editor, and like any other index it leaves them all off. Texts are not cleared, so going back to
// an earlier option finds its text again.
void DefaultEditor::OptionSwitch(int index)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_txtLiteralValue, m_cboSequences, m_txtExpressionSQL,
                                                            m_txtComposite, m_txtPrompt, m_txtRowSource, m_cmdBuildExpr,
                                                            m_cmdBuildComposite, m_cmdBuildRowSource})
        control->setEnabled(false);
    switch (index) {
    case edtLiteralValue: m_txtLiteralValue->setEnabled(true); break;
    case edtSequence: m_cboSequences->setEnabled(true); break;
    case edtFunction:
        m_txtExpressionSQL->setEnabled(true);
        m_cmdBuildExpr->setEnabled(true);
        break;
    case edtComposite:
        m_txtComposite->setEnabled(true);
        m_cmdBuildComposite->setEnabled(true);
        break;
    case edtPrompt: m_txtPrompt->setEnabled(true); break;
    case edtPromptList:
        m_txtPrompt->setEnabled(true);
        m_txtRowSource->setEnabled(true);
        m_cmdBuildRowSource->setEnabled(true);
        break;
    default: break;
    }
}

// Gives 0 when no option is on. writeDefault accepts that number but then leaves the DefaultType
// field untouched.
int DefaultEditor::selectedOption() const
{
    for (int i = 1; i <= 7; ++i)
        if (m_optDefType[i]->Value())
            return i;
    return 0;
}

// Raises error 340 for an index outside 1 to 7 before touching the array. showStored runs it
// through resumeNext, so a stored kind out of range leaves the buttons as they were.
void DefaultEditor::selectOption(int index)
{
    if (index < 1 || index > 7)
        throw vb::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index),
                        QStringLiteral("optDefType"));
    m_optDefType[index]->setValue(true);
}

// Sorts an ADO column type into one of the captions shown beside the field. Booleans and GUIDs are
// shown as numeric, and currency has a class of its own. For example, type 139 gives "Numeric
// Data" and 133 gives "Date Data", while a type not listed gives "Unsupported Data".
QString DefaultEditor::dataClass(int32_t adoType)
{
    switch (adoType) {
    case ado::adSmallInt:
    case ado::adInteger:
    case ado::adSingle:
    case ado::adDouble:
    case ado::adBoolean:
    case ado::adDecimal:
    case ado::adTinyInt:
    case ado::adUnsignedTinyInt:
    case 18 /* adUnsignedSmallInt */:
    case 19 /* adUnsignedInt */:
    case ado::adBigInt:
    case 21 /* adUnsignedBigInt */:
    case ado::adGUID:
    case ado::adNumeric:
    case 139 /* adVarNumeric */: return QStringLiteral("Numeric Data");
    case ado::adCurrency: return QStringLiteral("Currency Data");
    case ado::adDate:
    case 64 /* adFileTime */:
    case 133 /* adDBDate */:
    case 134 /* adDBTime */: return QStringLiteral("Date Data");
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
    case ado::adVarWChar:
    case ado::adLongVarWChar: return QStringLiteral("Textual Data");
    default: return QStringLiteral("Unsupported Data");
    }
}

bool DefaultEditor::setSelectedField(const QString& field)
{
    // Matches the whole name without regard to case, so a stored "custname" finds the column
    // "CustName". SaveDefault then writes the name as the list spells it. With no match the
    // selection is left as it was.
    const int index = m_cboFields->findText(field, Qt::MatchFixedString);
    if (index < 0)
        return false;
    // Loading shows the class itself, once the editor is filled.
    const QSignalBlocker quiet(m_cboFields);
    m_cboFields->setCurrentIndex(index);
    return true;
}

// Reads all column names before touching the list, so a failed read shows its error and leaves the
// old list standing. A read that finds no columns does empty the list, and reports the table. Both
// return false, which LoadDefault takes as a reason to stop.
bool DefaultEditor::PopulateFields(const QString& application)
{
    std::vector<QString> columns;
    QString keyTable;
    try {
        const std::optional<RegisteredApplication> row = registered(application);
        keyTable = row->keyTableName;
        // The last argument is left empty to ask for the table's columns in general;
        // CalculateDTypes passes a field name there to ask for one.
        const auto schema = envMain::instance().cnMain()->OpenSchema(
            ado::adSchemaColumns,
            ManagementQueries::keyTableColumns(row->databaseName, row->serverType, keyTable, vb::Variant()));
        for (; !schema->Eof(); schema->MoveNext())
            columns.push_back(fieldText(schema->Fields(QStringLiteral("COLUMN_NAME")).Value()));
    } catch (...) {
        showErrorBox(std::current_exception());
        return false;
    }
    std::sort(columns.begin(), columns.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    {
        // A combo box selects the first item added to an empty list and signals it. The signals
        // are held back until the index is -1 again, so no listener takes that passing selection
        // for a choice.
        const QSignalBlocker quiet(m_cboFields);
        m_cboFields->clear();
        for (const QString& column : columns)
            m_cboFields->addItem(column);
        m_cboFields->setCurrentIndex(-1);
    }
    if (columns.empty()) {
        ui::MsgBox(QStringLiteral("The fields of the table %1 cannot be read").arg(keyTable), ui::vbExclamation,
                   adminTitle());
        return false;
    }
    CalculateDTypes(application);
    return true;
}

// The body is one resumeNext step: a failure, or a return from the lambda, leaves the datatype
// text as it stands and shows no message. Callers cannot tell whether the text was renewed.
void DefaultEditor::CalculateDTypes(const QString& application)
{
    resumeNext([&] {
        const QString field = m_cboFields->currentText();
        // No field is selected right after PopulateFields, so the text is empty then and the work
        // ends here.
        if (field.isEmpty() || m_cboFields->findText(field, Qt::MatchFixedString) < 0)
            return;
        envMain& environment = envMain::instance();
        const std::optional<RegisteredApplication> row = environment.registeredApplication(application);
        if (!row || row->keyTableName.isEmpty())
            return;
        // The names come from the register and the field list; they go in quoted, and only once
        // the schema shows the table of that database has that column.
        if (environment.cnMain()
                ->OpenSchema(
                    ado::adSchemaColumns,
                    ManagementQueries::keyTableColumns(row->databaseName, row->serverType, row->keyTableName, field))
                ->Eof())
            return;
        const std::shared_ptr<ado::Connection> own = environment.ownConnection();
        const ManagementQueries queries(own->dialect());
        auto rs = ado::Recordset::create();
        rs->Open(queries.columnType(queries.keyTable(row->databaseName, row->serverType, row->keyTableName), field),
                 own, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        // The type belongs to the recordset's column, not to a row, so this does not check for a
        // row first.
        m_txtDatatype->setText(dataClass(rs->Fields(0).Type()));
    });
}

// Reads the stored row first, then refills the field list, then selects the row's field in it.
// m_application and m_newDefault change only once the field is found. On the other results they
// keep their former values, although the list may already show this application's columns.
DefaultEditor::Loaded DefaultEditor::LoadDefault(const QString& appCode, const QString& field,
                                                 const QString& application)
{
    std::shared_ptr<ado::Recordset> rs;
    try {
        envMain& environment = envMain::instance();
        rs = ado::Recordset::create();
        rs->Open(environment.queries().fieldDefault(), environment.ownConnection(), ado::adOpenForwardOnly,
                 ado::adLockReadOnly, ado::adCmdText, {appCode, m_recordType, field});
    } catch (...) {
        showErrorBox(std::current_exception());
        return Loaded::No;
    }
    // Without the key table's columns nothing can be told about the field: it is neither
    // loaded nor taken for dropped.
    if (!PopulateFields(application) || rs->Eof())
        return Loaded::No;
    if (!setSelectedField(fieldText(rs->Fields(QStringLiteral("FieldName")).Value()))) {
        ui::MsgBox(QStringLiteral("That field CANNOT be found in the datasource and will be deleted"),
                   ui::vbExclamation, adminTitle());
        // Nothing is deleted here. The result tells the caller that the default's field is gone
        // from the table, as distinct from a load that merely failed.
        return Loaded::FieldDropped;
    }
    m_application = application;
    m_newDefault = false;
    // These values stand if a read below fails: kind 0 selects no option in showStored, and the
    // empty text clears the text boxes.
    int32_t kind = 0;
    QString value;
    resumeNext([&] { kind = vb::CLng(rs->Fields(QStringLiteral("DefaultType")).Value()); });
    resumeNext([&] { value = fieldText(rs->Fields(QStringLiteral("DefaultValue")).Value()); });
    showStored(kind, value);
    resumeNext([&] { CalculateDTypes(application); });
    // A long value shows its start, where its meaning is.
    for (ui::TextBox* box : {m_txtLiteralValue, m_txtComposite, m_txtPrompt, m_txtRowSource})
        if (auto* line = qobject_cast<QLineEdit*>(&box->editor()))
            line->setCursorPosition(0);
    return Loaded::Yes;
}

// Each step runs on its own, so an unusable kind still lets the value be seen. The value goes into
// the text boxes of the other kinds too, so switching the option keeps it at hand.
void DefaultEditor::showStored(int32_t kind, const QString& value)
{
    resumeNext([&] { selectOption(kind); });
    resumeNext([&] {
        // Only the first bar divides the prompt from the row source. "Color|A|B" gives the prompt
        // "Color" and the row source "A|B"; without a bar the whole text is the prompt. This
        // undoes the joining in valueToSave.
        const qsizetype bar = value.indexOf(QLatin1Char('|'));
        if (kind == edtPromptList) {
            m_txtPrompt->setText(bar < 0 ? value : value.left(bar));
            m_txtRowSource->setText(bar < 0 ? QString() : value.mid(bar + 1));
        } else {
            m_txtPrompt->setText(value);
            m_txtRowSource->setText({});
        }
        m_txtComposite->setText(value);
        m_txtExpressionSQL->setText(value);
        m_txtLiteralValue->setText(value);
    });
    // For a kind out of range the call is skipped, since it would disable every editor; those
    // enabled before stay so.
    resumeNext([&] {
        if (kind >= 1 && kind <= 7)
            OptionSwitch(kind);
    });
    resumeNext([&] {
        if (kind == edtSequence)
            m_cboSequences->setText(value);
    });
}

// Looks under the record type now held and catches nothing: a failed query is raised to
// SaveDefault, which shows it and refuses to save. A failure is therefore not mistaken for "no
// default yet".
bool DefaultEditor::fieldHasDefault(const QString& appCode, const QString& field) const
{
    envMain& environment = envMain::instance();
    auto rs = ado::Recordset::create();
    rs->Open(environment.queries().fieldDefault(), environment.ownConnection(), ado::adOpenForwardOnly,
             ado::adLockReadOnly, ado::adCmdText, {appCode, m_recordType, field});
    return !rs->Eof();
}

// Sets the string to store for the given option, or shows why it cannot and returns false. Only an
// empty text is refused; spaces count as text, and neither SQL nor composites are checked here.
bool DefaultEditor::valueToSave(int option, QString& value) const
{
    auto refuse = [](const char* message) {
        ui::MsgBox(QString::fromLatin1(message), ui::vbInformation, adminTitle());
        return false;
    };
    // The kinds whose value is one editor's text, and what an empty one is refused with.
    struct Single {
        int kind;
        QString text;
        const char* refusal;
    };
    const Single singles[] = {
        {edtLiteralValue, m_txtLiteralValue->Text(), "You must enter a literal value for the record to be saved"},
        {edtSequence, m_cboSequences->Text(), "You must select a sequence for the record to be saved"},
        {edtFunction, m_txtExpressionSQL->Text(), "You must enter an expression for the record to be saved"},
        {edtComposite, m_txtComposite->Text(), "You must enter a composite expression for the record to be saved"},
        {edtPrompt, m_txtPrompt->Text(), "You must enter prompt text for the record to be saved"},
    };
    for (const Single& single : singles)
        if (single.kind == option) {
            value = single.text;
            // The refusal is shown only when the text is empty, and its false becomes the result.
            return !value.isEmpty() || refuse(single.refusal);
        }
    // Kind 7 has no text to check. The value stays as the caller passed it, which from SaveDefault
    // is empty.
    if (option != edtPromptList)
        return true;
    if (m_txtPrompt->Text().isEmpty())
        return refuse("You must enter prompt text for the record to be saved");
    // The prompt ends at the first bar of the stored text: one inside it would be read back as
    // the start of the list.
    if (m_txtPrompt->Text().contains(QLatin1Char('|')))
        return refuse("The prompt text cannot contain \"|\"");
    if (m_txtRowSource->Text().isEmpty())
        return refuse("You must enter a valid row source for the record to be saved");
    // The prompt holds no bar by now, so the first one in the result is this separator. The row
    // source may hold bars of its own.
    value = m_txtPrompt->Text() + QLatin1Char('|') + m_txtRowSource->Text();
    return true;
}

// Everything that can refuse the save comes before the write, and the flags change only after it
// succeeds. A refused or failed save therefore leaves the editor still marked as it was, ready to
// be tried again.
bool DefaultEditor::SaveDefault(const QString& shownApplication)
{
    std::optional<RegisteredApplication> row;
    try {
        // The default goes to the application it was loaded from or added to.
        row = registered(m_application.isEmpty() ? shownApplication : m_application);
    } catch (...) {
        showErrorBox(std::current_exception());
        return false;
    }
    const int option = selectedOption();
    QString value;
    if (!valueToSave(option, value))
        return false;

    const QString field = m_cboFields->currentText();
    // An existing default would find its own row in this check, so only a new one is tested.
    if (m_newDefault) {
        // Each field has one default per record type.
        if (field.isEmpty()) {
            ui::MsgBox(QStringLiteral("You must select a field for the record to be saved"), ui::vbInformation,
                       adminTitle());
            return false;
        }
        try {
            if (fieldHasDefault(row->applicationCode, field)) {
                ui::MsgBox(QStringLiteral("The field %1 already has a default in %2").arg(field, m_recordType),
                           ui::vbInformation, adminTitle());
                return false;
            }
        } catch (...) {
            showErrorBox(std::current_exception());
            return false;
        }
    }
    if (!writeDefault(*row, option, value))
        return false;
    // The row exists from here on: with m_newDefault cleared, the next save updates it instead of
    // adding a second, and the field can no longer be changed.
    m_changed = false;
    m_cboFields->setEnabled(false);
    m_newDefault = false;
    return true;
}

// Adds a row through the environment's recordset, or opens the one row under application code,
// record type and field and updates it. Both ways then fill the same fields. Failures are shown
// here and come back as false, so SaveDefault needs no handler around the call.
bool DefaultEditor::writeDefault(const RegisteredApplication& row, int32_t kind, const QString& value)
{
    const QString field = m_cboFields->currentText();
    std::shared_ptr<ado::Recordset> target;
    try {
        envMain& environment = envMain::instance();
        if (m_newDefault) {
            target = environment.rsqsysDefaultsMain();
            target->AddNew();
        } else {
            target = ado::Recordset::create();
            target->Open(environment.queries().fieldDefault(), environment.cnMain(), ado::adOpenDynamic,
                         ado::adLockOptimistic, ado::adCmdText, {row.applicationCode, m_recordType, field});
            // The row can have been deleted since it was loaded. Raising here keeps the edit from
            // being quietly turned into a new default.
            if (target->Eof())
                throw vb::Error(3021,
                                QStringLiteral("The default of %1 in %2 no longer exists").arg(field, m_recordType));
        }
        target->Fields(QStringLiteral("AppCode")).setValue(row.applicationCode);
        target->Fields(QStringLiteral("AppDefaultType")).setValue(m_recordType);
        target->Fields(QStringLiteral("FieldName")).setValue(field);
        target->Fields(QStringLiteral("TableName")).setValue(row.keyTableName);
        // A number that is no kind is not written, so an existing row keeps its DefaultType.
        if (kind >= 1 && kind <= 7)
            target->Fields(QStringLiteral("DefaultType")).setValue(kind);
        target->Fields(QStringLiteral("DefaultValue")).setValue(value);
        target->Update();
    } catch (...) {
        // The failure is kept before the clean-up, which may fail in its own right, so the user
        // sees the first cause. The target is null if nothing was obtained yet, and EditMode is
        // asked only of an open recordset. Cancelling matters most for a new default: that
        // recordset comes from the environment, and a half-filled row would otherwise stay pending
        // in it.
        const std::exception_ptr failure = std::current_exception();
        if (target && target->State() != ado::adStateClosed && target->EditMode() != ado::adEditNone)
            resumeNext([&] { target->CancelUpdate(); });
        showErrorBox(failure);
        return false;
    }
    return true;
}

} // namespace defaults
