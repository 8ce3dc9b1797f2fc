// The default editor of the administration window: the field list, the data class, the seven
// kinds of default with their editors, saving, and the sequences grid on the second tab.
#include "defaults/admin/frmManagement.h"

#include "defaults/admin/CompositeUpdater.h"
#include "defaults/admin/FieldText.h"
#include "defaults/admin/envMain.h"
#include "defaults/engine/DefaultTypes.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/ui/data/DataGrid.h"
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

const QString title = QStringLiteral("Defaults");

// The button belongs to its parent widget, which deletes it; the object name is what identifies it
// among the frame's children.
QPushButton* builderButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(QStringLiteral("'''"), parent);
    button->setObjectName(name);
    // Qt makes push buttons inside a dialog auto-default, so that Enter can press them. With that
    // off, Enter typed in a neighbouring text box does not open a builder.
    button->setAutoDefault(false);
    return button;
}

// Runs one step of a sequence that goes on past its failures.
template <typename Fn>
void resumeNext(Fn&& fn)
{
    // Whatever fn throws is swallowed and the caller gets no sign of it. A variable fn was about
    // to assign keeps its earlier value, so callers initialise their results first and use this
    // only for steps whose outcome may be missing.
    try {
        std::forward<Fn>(fn)();
    } catch (...) {
    }
}

} // namespace

// Creates the option buttons and the editors below them as children of the frame, then connects
// their signals. The field list m_cboFields is connected here but not created here, so it must
// exist before this runs.
void frmManagement::buildEditor(QWidget* frame)
{
    // Entry 0 is unused so that the index equals the option number, the same 1 to 7 that is stored
    // as DefaultType. Reordering the captions would change the meaning of stored rows on screen.
    const char* captions[] = {nullptr,
                              "Literal Value",
                              "From a Sequence",
                              "Expression or Function",
                              "Composite (made up from the results of the above)",
                              "Prompt for Input with Text Box",
                              "Prompt for Input with Pick List",
                              "Use Foreign Key (passed by parent application)"};
    // Options 1 to 5 stand down the left, each with its editor (and the editor's label) under
    // it; 6 beside 5, 7 at the foot.
    const int optionTop[] = {0, 240, 900, 1770, 2820, 3690, 3690, 4560};
    for (int i = 1; i <= 7; ++i) {
        m_optDefType[i] = new ui::OptionButton(QStringLiteral("optDefType"), frame, i);
        m_optDefType[i]->setText(QString::fromLatin1(captions[i]));
        ui::place(*m_optDefType[i], 120, optionTop[i], 5500, 255);
        connect(m_optDefType[i], &ui::OptionButton::Click, this, [this, i] { OptionSwitch(i); });
    }
    // Options 5 and 6 share a row: each as wide as its caption, so both are read whole.
    const int gap = ui::pixelsFromTwips(240);
    // Option 5 must be sized before option 6 is placed, because the left edge of 6 is worked out
    // from the right edge of 5. The loop gave both the full 5500 twips in the same row.
    QRect five = m_optDefType[5]->geometry();
    five.setWidth(m_optDefType[5]->sizeHint().width());
    m_optDefType[5]->setGeometry(five);
    QRect six = m_optDefType[6]->geometry();
    // Moving first and setting the width afterwards keeps this left edge. It never falls below
    // 2940 twips, the place the controls under option 6 are designed for.
    six.moveLeft(std::max(five.right() + gap, ui::pixelsFromTwips(2940)));
    six.setWidth(m_optDefType[6]->sizeHint().width());
    m_optDefType[6]->setGeometry(six);

    // The labels are not kept in members, except where the returned pointer is used to adjust one
    // further; the frame owns them.
    auto label = [frame](const char* text, double left, double top, double width) {
        auto* shown = new QLabel(QString::fromLatin1(text), frame);
        ui::place(*shown, left, top, width, 225);
        return shown;
    };
    m_txtLiteralValue = new ui::TextBox(QStringLiteral("txtLiteralValue"), frame);
    ui::place(*m_txtLiteralValue, 360, 510, 5200, 315);
    label("Select Sequence", 360, 1155, 5200);
    m_cboSequences = new ui::DataCombo(QStringLiteral("cboSequences"), frame);
    // The stored name shows even when that sequence no longer exists.
    m_cboSequences->setStyle(ui::dbcDropdownCombo);
    ui::place(*m_cboSequences, 360, 1380, 5200, 315);
    label("Type SQL for Default", 360, 2025, 4800);
    m_txtExpressionSQL = new ui::TextBox(QStringLiteral("txtExpressionSQL"), frame,
                                         ui::TextBox::Lines::Multi);
    ui::place(*m_txtExpressionSQL, 360, 2250, 4800, 495);
    m_cmdBuildExpr = builderButton(QStringLiteral("cmdBuildExpr"), frame);
    ui::place(*m_cmdBuildExpr, 5220, 2250, 340, 315);
    label("Composite Expression", 360, 3075, 4800);
    m_txtComposite = new ui::TextBox(QStringLiteral("txtComposite"), frame);
    ui::place(*m_txtComposite, 360, 3300, 4800, 315);
    m_cmdBuildComposite = builderButton(QStringLiteral("cmdBuildComposite"), frame);
    ui::place(*m_cmdBuildComposite, 5220, 3300, 340, 315);
    label("Prompt Text", 360, 3945, 2500);
    m_txtPrompt = new ui::TextBox(QStringLiteral("txtPrompt"), frame);
    ui::place(*m_txtPrompt, 360, 4170, 2500, 315);
    QLabel* rowSourceLabel = label("Build Row Source (use builder button)", 2940, 3945, 2620);
    // The label is widened when its caption needs more room than the design gives it, and never
    // narrowed.
    rowSourceLabel->resize(std::max(rowSourceLabel->width(), rowSourceLabel->sizeHint().width()),
                           rowSourceLabel->height());
    m_txtRowSource = new ui::TextBox(QStringLiteral("txtRowSource"), frame);
    ui::place(*m_txtRowSource, 2940, 4170, 2220, 315);
    m_cmdBuildRowSource = builderButton(QStringLiteral("cmdBuildRowSource"), frame);
    ui::place(*m_cmdBuildRowSource, 5220, 4170, 340, 315);
    // Option 6's editors stand under it.
    const int shift = six.left() - ui::pixelsFromTwips(2940);
    for (QWidget* control : std::initializer_list<QWidget*>{rowSourceLabel, m_txtRowSource, m_cmdBuildRowSource})
        control->move(control->x() + shift, control->y());

    // Every edit of a default's text is a change to save, the row source's included.
    for (ui::TextBox* box :
         {m_txtLiteralValue, m_txtExpressionSQL, m_txtComposite, m_txtPrompt, m_txtRowSource})
        connect(box, &ui::TextBox::Change, this, [this] { changedByUser(); });
    connect(m_cboSequences, &ui::DataCombo::Click, this, [this] { changedByUser(); });
    // Any change of the chosen field, by mouse, keyboard or code, shows the field's class.
    connect(m_cboFields, &QComboBox::currentIndexChanged, this,
            [this](int) { guard(QStringLiteral("cboFields_Click"), [this] { CalculateDTypes(); }); });
    // Zero matches no kind, so every editor starts disabled until an option is chosen or a default
    // is loaded.
    OptionSwitch(0);
}

// The size a frame needs for every control placed in it, with a margin right and below.
QSize frmManagement::spaceNeeded(const QWidget& frame)
{
    // Starts as a null rectangle, which a union ignores, so the first child sets the extent.
    // Geometries are relative to the frame, and hidden children count too. Only direct children
    // are taken, because deeper ones have coordinates relative to their own parent.
    QRect used;
    for (const QWidget* child : frame.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        used |= child->geometry();
    const int margin = ui::pixelsFromTwips(120);
    // QRect's right and bottom name the last pixel inside, hence the added 1: a single control at
    // x 10 with width 100 has right 109 and needs 110 plus the margin. With no children, right is
    // -1 and the result is just the margin.
    return {used.right() + 1 + margin, used.bottom() + 1 + margin};
}

void frmManagement::buildSequences(QWidget* frame)
{
    m_grdSequences = new ui::DataGrid(QStringLiteral("grdSequences"), frame);
    m_grdSequences->addColumn(QStringLiteral("SequenceName"), QStringLiteral("Name"));
    m_grdSequences->addColumn(QStringLiteral("CurrentValue"), QStringLiteral("Current Value"));
    m_grdSequences->addColumn(QStringLiteral("StepInterval"), QStringLiteral("Interval"));
    m_grdSequences->addColumn(QStringLiteral("StartValue"), QStringLiteral("Initial Value"));
    ui::place(*m_grdSequences, 120, 300, 10020, 5280);
    // An update in the grid also has to reach the sequence list of the editor on the other tab,
    // which sequencesChanged refills.
    connect(m_grdSequences, &ui::DataGrid::AfterUpdate, this,
            [this] { guard(QStringLiteral("grdSequences_AfterUpdate"), [this] { sequencesChanged(); }); });
}

// Only raises the flag; it does not compare the text with what is stored, so typing a character
// and removing it still counts as a change. SaveDefault lowers the flag once the row is written.
void frmManagement::changedByUser()
{
    m_blnChanged = true;
}

void frmManagement::sequencesChanged()
{
    m_cboSequences->ReFill();
}

void frmManagement::grdSequences_Error(std::exception_ptr error)
{
    showError(error);
    // The grid shows what is stored, not what it was refused.
    try {
        // The sequences are reopened before the grid and the list are told to read again. If
        // reopening fails, the two refreshes are skipped and that second failure gets its own
        // message.
        envMain::instance().reopenSequences();
        m_grdSequences->ReBind();
        m_cboSequences->ReFill();
    } catch (...) {
        showError(std::current_exception());
    }
}

// Disables all the editors and then enables those of one kind, so no earlier kind has to be
// remembered. Texts are left alone, so going to another option and back loses nothing typed. It
// does not set the option button itself; selectOption does that.
void frmManagement::OptionSwitch(int index)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_txtLiteralValue, m_cboSequences, m_txtExpressionSQL, m_txtComposite, m_txtPrompt,
             m_txtRowSource, m_cmdBuildExpr, m_cmdBuildComposite, m_cmdBuildRowSource})
        control->setEnabled(false);
    switch (index) {
    case edtLiteralValue:
        m_txtLiteralValue->setEnabled(true);
        break;
    case edtSequence:
        m_cboSequences->setEnabled(true);
        break;
    case edtFunction:
        m_txtExpressionSQL->setEnabled(true);
        m_cmdBuildExpr->setEnabled(true);
        break;
    case edtComposite:
        m_txtComposite->setEnabled(true);
        m_cmdBuildComposite->setEnabled(true);
        break;
    case edtPrompt:
        m_txtPrompt->setEnabled(true);
        break;
    // Both prompt kinds share the one prompt box; the pick list adds the row source and its
    // builder.
    case edtPromptList:
        m_txtPrompt->setEnabled(true);
        m_txtRowSource->setEnabled(true);
        m_cmdBuildRowSource->setEnabled(true);
        break;
    // Reached for 0, when nothing is chosen, and for the foreign key option, which has no text to
    // edit.
    default:
        break;
    }
}

// Returns 1 to 7, or 0 when no button is set. SaveDefault passes the 0 on, and writeDefault then
// leaves the stored type untouched.
int frmManagement::selectedOption() const
{
    for (int i = 1; i <= 7; ++i)
        if (m_optDefType[i]->Value())
            return i;
    return 0;
}

void frmManagement::selectOption(int index)
{
    // The index can come straight from a stored row, so it is checked before it is used on the
    // array. Entry 0 has no button, which is why 0 is refused as well.
    if (index < 1 || index > 7)
        throw vb::Error(340, QStringLiteral("Control array element '%1' doesn't exist").arg(index),
                        QStringLiteral("optDefType"));
    m_optDefType[index]->setValue(true);
}

QString frmManagement::dataClass(int32_t adoType)
{
    // Depends on nothing but the type code, so it can be called without a window. Booleans and
    // GUIDs are shown as numeric, and a code that is not listed gives a text of its own rather
    // than an error.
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
    case 139 /* adVarNumeric */:
        return QStringLiteral("Numeric Data");
    case ado::adCurrency:
        return QStringLiteral("Currency Data");
    case ado::adDate:
    case 64 /* adFileTime */:
    case 133 /* adDBDate */:
    case 134 /* adDBTime */:
        return QStringLiteral("Date Data");
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
    case ado::adVarWChar:
    case ado::adLongVarWChar:
        return QStringLiteral("Textual Data");
    default:
        return QStringLiteral("Unsupported Data");
    }
}

QString frmManagement::keyTableReference(const ado::Dialect& dialect, const QString& databaseName,
                                         int32_t serverType, const QString& keyTableName)
{
    // For server type 1 the database name is the first qualifier and the schema is dbo; otherwise
    // the database name takes the schema's place and the first is empty. With database Sales and
    // table Orders the parts are Sales, dbo, Orders or nothing, Sales, Orders. keyTableColumns
    // must split the name the same way, or CalculateDTypes would check one table and query
    // another.
    return serverType == 1
        ? CompositeUpdater::tableReference(dialect, databaseName, QStringLiteral("dbo"), keyTableName)
        : CompositeUpdater::tableReference(dialect, {}, databaseName, keyTableName);
}

std::vector<vb::Variant> frmManagement::keyTableColumns(const QString& databaseName, int32_t serverType,
                                                        const QString& keyTableName, const vb::Variant& column)
{
    // ADO takes these restrictions in the order catalog, schema, table, column, and an empty
    // Variant means no restriction. An empty database name is therefore turned into one, since an
    // empty string would be a name to match. PopulateFields leaves the column empty to get the
    // whole table; CalculateDTypes names one column.
    const vb::Variant none;
    const vb::Variant database = databaseName.isEmpty() ? none : vb::Variant(databaseName);
    return serverType == 1 ? std::vector<vb::Variant>{database, QStringLiteral("dbo"), keyTableName, column}
                           : std::vector<vb::Variant>{none, database, keyTableName, column};
}

bool frmManagement::setSelectedField(const QString& field)
{
    // MatchFixedString compares the whole text but ignores case, so a stored "customerid" finds
    // the column "CustomerID". When nothing matches, the current selection stays as it was.
    const int index = m_cboFields->findText(field, Qt::MatchFixedString);
    if (index < 0)
        return false;
    // Loading shows the class itself, once the editor is filled.
    const QSignalBlocker quiet(m_cboFields);
    m_cboFields->setCurrentIndex(index);
    return true;
}

// Fills the field list with the key table's columns and returns true only if there is at least
// one. No field is selected afterwards; the caller picks one, as LoadDefault does with
// setSelectedField.
bool frmManagement::PopulateFields()
{
    // The names are gathered here first, so a failure halfway through the schema leaves the field
    // list on screen unchanged.
    std::vector<QString> columns;
    QString keyTable;
    try {
        const std::optional<RegisterRow> row = registerRow(m_cboAppCode->Text());
        if (!row)
            throw vb::Error(
                3021, QStringLiteral("The application %1 is not in the register").arg(m_cboAppCode->Text()));
        keyTable = row->keyTableName;
        const auto schema = envMain::instance().cnMain()->OpenSchema(
            ado::adSchemaColumns, keyTableColumns(row->databaseName, row->serverType, keyTable, vb::Variant()));
        while (!schema->Eof()) {
            columns.push_back(fieldText(schema->Fields(QStringLiteral("COLUMN_NAME")).Value()));
            schema->MoveNext();
        }
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
    std::sort(columns.begin(), columns.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    {
        // Clearing and filling a combo box moves its current index, for instance to 0 on the first
        // item added. Unblocked, each move would run CalculateDTypes and its queries for a field
        // nobody chose.
        const QSignalBlocker quiet(m_cboFields);
        m_cboFields->clear();
        for (const QString& column : columns)
            m_cboFields->addItem(column);
        m_cboFields->setCurrentIndex(-1);
    }
    // The list is already empty at this point. Returning false stops LoadDefault from treating the
    // field as dropped merely because no columns could be seen.
    if (columns.empty()) {
        ui::MsgBox(QStringLiteral("The fields of the table %1 cannot be read").arg(keyTable),
                   ui::vbExclamation, title);
        return false;
    }
    CalculateDTypes();
    return true;
}

void frmManagement::CalculateDTypes()
{
    // The data class is only information beside the field, so a failure here shows no message and
    // leaves the displayed text as it is.
    resumeNext([this] {
        const QString field = m_cboFields->currentText();
        // The text must be one of the listed columns before it may become part of a statement.
        if (field.isEmpty() || m_cboFields->findText(field, Qt::MatchFixedString) < 0)
            return;
        const std::optional<RegisterRow> row = registerRow(m_cboAppCode->Text());
        if (!row || row->keyTableName.isEmpty())
            return;
        // The names come from the register and the field list; they go in quoted, and only once
        // the schema shows the table of that database has that column.
        if (envMain::instance()
                .cnMain()
                ->OpenSchema(ado::adSchemaColumns,
                             keyTableColumns(row->databaseName, row->serverType, row->keyTableName, field))
                ->Eof())
            return;
        const std::shared_ptr<ado::Connection> own = envMain::instance().ownConnection();
        const ado::Dialect& dialect = own->dialect();
        auto rs = ado::Recordset::create();
        // The condition is never true, so no rows are fetched, yet the empty result still
        // describes its column and gives the ADO type. Identifiers cannot be passed as parameters,
        // which is why they are quoted into the text.
        rs->Open(QStringLiteral("SELECT %1.%2 FROM %3 WHERE 1 = 0")
                     .arg(dialect.quoteIdentifier(row->keyTableName), dialect.quoteIdentifier(field),
                          keyTableReference(dialect, row->databaseName, row->serverType, row->keyTableName)),
                 own, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        m_txtDatatype->setText(dataClass(rs->Fields(0).Type()));
    });
}

// Shows the default of a field node in the editor and returns true only when that succeeded. The
// node supplies just the field; m_strAppCode and m_strRecordType must already hold the application
// and record type it belongs to.
bool frmManagement::LoadDefault(ui::Node& node)
{
    const QString field = node.data(0, FieldRole).toString();
    std::shared_ptr<ado::Recordset> rs;
    try {
        rs = ado::Recordset::create();
        rs->Open(QStringLiteral("SELECT * FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ? AND "
                                "FieldName = ?"),
                 envMain::instance().ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly,
                 ado::adCmdText, {m_strAppCode, m_strRecordType, field});
    } catch (...) {
        showError(std::current_exception());
        return false;
    }
    // Without the key table's columns nothing can be told about the field: it is neither
    // loaded nor taken for dropped.
    if (!PopulateFields())
        return false;
    // The row may have been deleted since the tree was built; there is then nothing to show.
    if (rs->Eof())
        return false;
    const QString storedField = fieldText(rs->Fields(QStringLiteral("FieldName")).Value());
    // The match ignores case, so a column whose name changed only in case is still found and its
    // default is not deleted.
    if (!setSelectedField(storedField)) {
        ui::MsgBox(QStringLiteral("That field CANNOT be found in the datasource and will be deleted"),
                   ui::vbExclamation, title);
        DeleteDefault();
        return false;
    }
    // Remembered so that SaveDefault writes to this application even if the application list shows
    // another one by then.
    m_editorApplication = m_cboAppCode->Text();
    m_blnNewDefault = false;
    int32_t kind = 0;
    QString value;
    // Each step stands alone, so one that fails does not stop the next. A DefaultType that cannot
    // be converted leaves kind at 0, and the value is still read and shown.
    resumeNext([&] { kind = vb::CLng(rs->Fields(QStringLiteral("DefaultType")).Value()); });
    resumeNext([&] { value = fieldText(rs->Fields(QStringLiteral("DefaultValue")).Value()); });
    resumeNext([&] { selectOption(kind); });
    resumeNext([&] {
        // A pick list stores prompt and row source in one text, split at the first bar: "Pick a
        // city|SELECT Name FROM City" gives the prompt "Pick a city" and the rest as row source.
        // Later bars stay in the row source. Without a bar the index is -1 and the whole text is
        // the prompt.
        const qsizetype bar = value.indexOf(QLatin1Char('|'));
        if (kind == edtPromptList) {
            m_txtPrompt->setText(bar < 0 ? value : value.left(bar));
            m_txtRowSource->setText(bar < 0 ? QString() : value.mid(bar + 1));
        } else {
            m_txtPrompt->setText(value);
            m_txtRowSource->setText({});
        }
        // These boxes receive the value whatever the kind is, so choosing another option starts
        // from the stored text.
        m_txtComposite->setText(value);
        m_txtExpressionSQL->setText(value);
        m_txtLiteralValue->setText(value);
    });
    // Called directly so that enabling the right editors does not depend on setValue raising the
    // button's Click.
    resumeNext([&] {
        if (kind >= 1 && kind <= 7)
            OptionSwitch(kind);
    });
    resumeNext([&] {
        if (kind == edtSequence)
            m_cboSequences->setText(value);
    });
    // setSelectedField blocked the list's signal, so the class of the loaded field has to be asked
    // for here.
    resumeNext([&] { CalculateDTypes(); });
    // A long value shows its start, where its meaning is.
    for (ui::TextBox* box : {m_txtLiteralValue, m_txtComposite, m_txtPrompt, m_txtRowSource})
        if (auto* line = qobject_cast<QLineEdit*>(&box->editor()))
            line->setCursorPosition(0);
    return true;
}

bool frmManagement::fieldHasDefault(const QString& appCode, const QString& recordType,
                                    const QString& field) const
{
    // Application, record type and field together identify a default, as they do in LoadDefault
    // and writeDefault. Database failures are not caught here; SaveDefault reports them and gives
    // up the save.
    auto rs = ado::Recordset::create();
    rs->Open(
        QStringLiteral("SELECT FieldName FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ? AND "
                       "FieldName = ?"),
        envMain::instance().ownConnection(), ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText,
        {appCode, recordType, field});
    return !rs->Eof();
}

bool frmManagement::SaveDefault()
{
    // Saving runs in three stages: find the application's register row, check and assemble the
    // value for the chosen option, then write. Each failure returns before the flags at the end
    // are touched, so the edits stay marked as unsaved and can be tried again.
    std::optional<RegisterRow> row;
    try {
        // The default goes to the application it was loaded from or added to.
        const QString application = m_editorApplication.isEmpty() ? m_cboAppCode->Text()
                                                                  : m_editorApplication;
        row = registerRow(application);
        if (!row)
            throw vb::Error(3021,
                            QStringLiteral("The application %1 is not in the register").arg(application));
    } catch (...) {
        showError(std::current_exception());
        return false;
    }

    const int option = selectedOption();
    QString value;
    // Returns false itself, so that a check can report and leave in one statement.
    auto refuse = [](const char* message) {
        ui::MsgBox(QString::fromLatin1(message), ui::vbInformation, title);
        return false;
    };
    switch (option) {
    case edtLiteralValue:
        value = m_txtLiteralValue->Text();
        if (value.isEmpty())
            return refuse("You must enter a literal value for the record to be saved");
        break;
    case edtSequence:
        value = m_cboSequences->Text();
        if (value.isEmpty())
            return refuse("You must select a sequence for the record to be saved");
        break;
    case edtFunction:
        value = m_txtExpressionSQL->Text();
        if (value.isEmpty())
            return refuse("You must enter an expression for the record to be saved");
        break;
    case edtComposite:
        value = m_txtComposite->Text();
        if (value.isEmpty())
            return refuse("You must enter a composite expression for the record to be saved");
        break;
    case edtPrompt:
        value = m_txtPrompt->Text();
        if (value.isEmpty())
            return refuse("You must enter prompt text for the record to be saved");
        break;
    case edtPromptList:
        if (m_txtPrompt->Text().isEmpty())
            return refuse("You must enter prompt text for the record to be saved");
        // The prompt ends at the first bar of the stored text: one inside it would be read
        // back as the start of the list.
        if (m_txtPrompt->Text().contains(QLatin1Char('|')))
            return refuse("The prompt text cannot contain \"|\"");
        if (m_txtRowSource->Text().isEmpty())
            return refuse("You must enter a valid row source for the record to be saved");
        // The reverse of the split in LoadDefault: prompt "Pick a city" and row source "SELECT
        // Name FROM City" are stored as "Pick a city|SELECT Name FROM City". The row source may
        // contain bars, because only the first one separates.
        value = m_txtPrompt->Text() + QLatin1Char('|') + m_txtRowSource->Text();
        break;
    // The foreign key option and no option at all have nothing to check; the value is stored
    // empty.
    default:
        break;
    }

    const QString field = m_cboFields->currentText();
    // Only a new default can collide with another or lack a field. An existing one is found again
    // by its field name.
    if (m_blnNewDefault) {
        // Each field has one default per record type.
        if (field.isEmpty())
            return refuse("You must select a field for the record to be saved");
        try {
            if (fieldHasDefault(row->applicationCode, m_strRecordType, field)) {
                ui::MsgBox(
                    QStringLiteral("The field %1 already has a default in %2").arg(field, m_strRecordType),
                    ui::vbInformation, title);
                return false;
            }
        } catch (...) {
            showError(std::current_exception());
            return false;
        }
    }
    if (!writeDefault(*row, option, value))
        return false;
    // These follow the write because writeDefault still reads m_blnNewDefault to choose between
    // adding and updating. From here the default counts as existing: the next save updates the
    // row, and the field list is locked because its text is what finds that row.
    m_blnChanged = false;
    m_cboFields->setEnabled(false);
    m_blnNewDefault = false;
    return true;
}

// Adds a row or updates the existing one, depending on m_blnNewDefault, and fills the fields the
// same way for both. Failures are shown here, so the caller only needs the result. SaveDefault has
// already checked the value and, for a new row, the duplicate.
bool frmManagement::writeDefault(const RegisterRow& row, int32_t kind, const QString& value)
{
    const QString field = m_cboFields->currentText();
    std::shared_ptr<ado::Recordset> target;
    try {
        if (m_blnNewDefault) {
            // New rows go through the recordset that envMain shares, so an insert that fails must
            // not be left pending in it.
            target = envMain::instance().rsqsysDefaultsMain();
            target->AddNew();
        } else {
            target = ado::Recordset::create();
            // Opened with optimistic locking so that the row can be changed; the read-only cursors
            // used for loading could not do this.
            target->Open(
                QStringLiteral("SELECT * FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ? AND "
                               "FieldName = ?"),
                envMain::instance().cnMain(), ado::adOpenDynamic, ado::adLockOptimistic, ado::adCmdText,
                {row.applicationCode, m_strRecordType, field});
            // The row can disappear between loading and saving. An error is raised rather than
            // adding the default again under the user's hands.
            if (target->Eof())
                throw vb::Error(
                    3021,
                    QStringLiteral("The default of %1 in %2 no longer exists").arg(field, m_strRecordType));
        }
        target->Fields(QStringLiteral("AppCode")).setValue(row.applicationCode);
        target->Fields(QStringLiteral("AppDefaultType")).setValue(m_strRecordType);
        target->Fields(QStringLiteral("FieldName")).setValue(field);
        // Taken from the register at every save, so the row follows the key table the application
        // has now.
        target->Fields(QStringLiteral("TableName")).setValue(row.keyTableName);
        // With no option chosen the type is not written, so an existing row keeps the one it had.
        if (kind >= 1 && kind <= 7)
            target->Fields(QStringLiteral("DefaultType")).setValue(kind);
        target->Fields(QStringLiteral("DefaultValue")).setValue(value);
        target->Update();
    } catch (...) {
        // Kept before the cleanup, so the message tells of the original failure and not of one in
        // CancelUpdate, which resumeNext swallows.
        const std::exception_ptr failure = std::current_exception();
        // The target is null if it was never created, and EditMode cannot be read on a closed
        // recordset, hence the order of the tests. Without the cancel, ADO would try to save the
        // half-filled row at the next AddNew or move.
        if (target && target->State() != ado::adStateClosed && target->EditMode() != ado::adEditNone)
            resumeNext([&] { target->CancelUpdate(); });
        showError(failure);
        return false;
    }
    return true;
}

} // namespace defaults
