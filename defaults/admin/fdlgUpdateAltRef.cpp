/*
 * Fills one field of a table with a composite template for the rows that a typed filter selects,
 * and can index that field. Loading resolves the database, owner, application code, table and
 * field into members, and Update and Index Field both do nothing until that has succeeded. Update
 * counts the rows, then hands the filter and the template to CompositeUpdater, which calls back
 * with its progress. That callback pumps window messages, so Cancel or the close button can raise
 * a stop flag in the middle of a run. The callback returns the flag's inverse to the updater, and
 * the dialog unloads once the run has ended.
 */
#include "defaults/admin/fdlgUpdateAltRef.h"

#include "defaults/admin/CompositeUpdater.h"
#include "defaults/admin/FieldText.h"
#include "defaults/admin/clsDefaultsManagement.h"
#include "defaults/admin/envMain.h"
#include "defaults/admin/fdlgCompExpression.h"
#include "defaults/admin/frmManagement.h"
#include "defaults/engine/basMain.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/Node.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/WindowFunctions.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace defaults {

namespace {

const QString title = QStringLiteral("Defaults");
const QString source = QStringLiteral("qdlDefaults362");

// The object name is what the layout table uses to place the button. Auto-default is off so that a
// dialog does not choose one of these as the button that Enter presses.
QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Fetched anew for each operation instead of being kept in a member. A missing administration
// object becomes error 91 here, which spares the callers a null test of their own.
std::shared_ptr<ado::Connection> clientConnection()
{
    const std::shared_ptr<clsDefaultsManagement> management = g_objManagement();
    if (!management)
        throw vb::Error(91, QStringLiteral("No administration object holds the client's connection"), source);
    return management->DBConnection();
}

// Each row holds name, caption, left, top, width and height. The status box ends at 120 + 3000 =
// 3120 and the time box starts at 3360, which leaves a gap of 240. Names must match the object
// names set in the constructor.
const ui::Placement design[] = {
    {"lblWhere", "Full Where Clause", 120, 120, 6240, 240}, {"txtWhereClause", nullptr, 120, 360, 6240, 1500},
    {"prgProgress", nullptr, 120, 1980, 6240, 255},         {"txtStatus", nullptr, 120, 2340, 3000, 315},
    {"txtTimeRemaining", nullptr, 3360, 2340, 3000, 315},   {"cmdUpdate", nullptr, 2280, 2880, 1215, 375},
    {"cmdIndexField", nullptr, 3720, 2880, 1215, 375},      {"cmdCancel", nullptr, 5160, 2880, 1215, 375},
};

} // namespace

// The builder is also the parent window. Both arguments are kept as references, so they must
// outlive the dialog.
fdlgUpdateAltRef::fdlgUpdateAltRef(fdlgCompExpression& builder, frmManagement& management)
    : ui::Form(QStringLiteral("fdlgUpdateAltRef"), &builder),
      m_builder(builder),
      m_management(management)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(QStringLiteral("Update Composite Expressions"));
    setWidth(6600);
    setHeight(3900);
    // Freezes the size set by the two calls above, so it has to follow them.
    setFixedSize(size());

    m_txtWhereClause = new ui::TextBox(QStringLiteral("txtWhereClause"), this, ui::TextBox::Lines::Multi);
    m_txtWhereClause->setText(QString::fromLatin1(InitialFilter));

    m_prgProgress = new QProgressBar(this);
    m_prgProgress->setObjectName(QStringLiteral("prgProgress"));
    m_prgProgress->setTextVisible(false);
    m_prgProgress->setRange(0, 100);
    m_prgProgress->setValue(0);
    // The bar and both status boxes stay hidden until a run has rows to work on.
    m_prgProgress->hide();
    m_txtStatus = new ui::TextBox(QStringLiteral("txtStatus"), this);
    m_txtStatus->setLocked(true);
    ui::greyField(*m_txtStatus);
    m_txtStatus->setText(QStringLiteral("Status"));
    m_txtStatus->hide();
    m_txtTimeRemaining = new ui::TextBox(QStringLiteral("txtTimeRemaining"), this);
    m_txtTimeRemaining->setLocked(true);
    ui::greyField(*m_txtTimeRemaining);
    m_txtTimeRemaining->setText(QStringLiteral("Time Remaining"));
    m_txtTimeRemaining->hide();

    const QString toolTip = QStringLiteral("Execute Update on Composite Expression Field");
    m_cmdUpdate = button(QStringLiteral("cmdUpdate"), QStringLiteral("Update"), this);
    m_cmdUpdate->setToolTip(toolTip);
    m_cmdIndexField = button(QStringLiteral("cmdIndexField"), QStringLiteral("Index Field"), this);
    m_cmdIndexField->setToolTip(toolTip);
    m_cmdCancel = button(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), this);
    setCancelButton(m_cmdCancel);
    // The label lblWhere is not created above; it exists only after this call, so the lookup on
    // the next line must come second.
    ui::layOut(*this, design);
    ui::labelField(*ui::designed<QLabel>(*this, "lblWhere"), *m_txtWhereClause);

    // Handlers are copied into the connection because this helper's locals are gone when a click
    // arrives. The procedure name may stay a bare pointer, since string literals live as long as
    // the program.
    auto on = [this](QPushButton* sender, const char* procedure, auto handler) {
        connect(sender, &QPushButton::clicked, this,
                [this, procedure, handler]() { guard(QString::fromLatin1(procedure), [&] { handler(); }); });
    };
    on(m_cmdUpdate, "cmdUpdate_Click", [this] { cmdUpdate_Click(); });
    on(m_cmdIndexField, "cmdIndexField_Click", [this] { cmdIndexField_Click(); });
    on(m_cmdCancel, "cmdCancel_Click", [this] { cmdCancel_Click(); });
}

fdlgUpdateAltRef::~fdlgUpdateAltRef() = default;

void fdlgUpdateAltRef::Form_Load()
{
    ui::centreOn(*this, m_builder);
    basMain::PutWindowOnTop(*this);
    try {
        loadProperties();
        // Reached only if nothing was thrown. A failure halfway can leave some members filled, and
        // this flag keeps both commands from using them.
        m_loadedProperties = true;
    } catch (...) {
        // The dialog stays open so that it can be cancelled, but has nothing to work on.
        frmManagement::showError(std::current_exception());
        m_cmdUpdate->setEnabled(false);
        m_cmdIndexField->setEnabled(false);
    }
}

// Resolves the target step by step and throws at the first thing it cannot find. Database, owner
// and application code come first because the query for the table name needs them.
void fdlgUpdateAltRef::loadProperties()
{
    const std::shared_ptr<ado::Connection> client = clientConnection();
    m_databaseName = client->DefaultDatabase();
    const QString owner = g_objManagement()->DBOwner();
    m_dbOwner = owner.isEmpty() ? QStringLiteral("dbo") : owner;

    const QString description = m_management.applicationDescription();
    const std::optional<QString> appCode = envMain::instance().applicationCode(description);
    if (!appCode)
        throw vb::Error(3021, QStringLiteral("No application is registered as \"%1\"").arg(description), source);
    m_strAppCode = *appCode;

    // The composite field is the field node selected in the tree; its parent is its record type.
    ui::Node* selected = m_management.tvwDefaults().selectedItem();
    if (!selected || frmManagement::kindOf(*selected) != frmManagement::NodeKind::Field || !selected->Parent())
        throw vb::Error(5, QStringLiteral("Select the composite field in the tree first"), source);
    // The node's text serves as the record type in the query below, so it must equal the stored
    // name.
    const QString recordType = selected->Parent()->Text();

    // Table and field are still unknown and stay empty; this updater only builds the qualified
    // name of the configuration table.
    const CompositeUpdater tables(client, CompositeUpdater::Target{m_databaseName, m_dbOwner, {}, {}, m_strAppCode});
    const auto rows =
        client->Execute(ManagementQueries(client->dialect())
                            .recordTypeTables(tables.applicationTable(QStringLiteral("qsysDefaultsMain"))),
                        {m_strAppCode, recordType});
    if (rows->Eof())
        throw vb::Error(3021,
                        QStringLiteral("The record type \"%1\" of the application %2 has no configured fields")
                            .arg(recordType, m_strAppCode),
                        source);
    // Only the first row is read, so its table stands for the whole record type. The field comes
    // from the editor's combo, not from the tree node.
    m_tableName = fieldText(rows->Fields(QStringLiteral("TableName")).Value());
    m_altRefName = m_management.cboFields().currentText();
    if (m_tableName.isEmpty() || m_altRefName.isEmpty())
        throw vb::Error(5, QStringLiteral("The record type \"%1\" names no table or field to update").arg(recordType),
                        source);
}

// Cancel is left out on purpose of this switch: it has to stay usable during a run.
void fdlgUpdateAltRef::setRunning(bool running)
{
    m_running = running;
    m_cmdUpdate->setEnabled(!running && m_loadedProperties);
    m_cmdIndexField->setEnabled(!running && m_loadedProperties);
}

void fdlgUpdateAltRef::cmdUpdate_Click()
{
    // The run pumps messages, so a second click could arrive while the first is still on the
    // stack.
    if (m_running || !m_loadedProperties)
        return;
    // Clears a request left by an earlier run, which would otherwise stop this one after its first
    // row.
    m_stopRequested = false;
    bool nothingToUpdate = false;
    setRunning(true);
    try {
        const std::shared_ptr<ado::Connection> client = clientConnection();
        envMain& environment = envMain::instance();
        // A time-out of 0 means no limit in ADO, which a long update needs. The property is set on
        // the main connection only while that is open.
        if (environment.cnMain()->State() == ado::adStateOpen)
            environment.cnMain()->setCommandTimeout(0);
        client->setCommandTimeout(0);

        CompositeUpdater updater(
            client, CompositeUpdater::Target{m_databaseName, m_dbOwner, m_tableName, m_altRefName, m_strAppCode});
        const QString filter = m_txtWhereClause->Text();
        // The count keeps the default time-out on a connection of its own.
        const std::shared_ptr<ado::Connection> counting = environment.ownConnection();
        counting->setCommandTimeout(30);
        const int32_t count = updater.Count(*counting, filter);
        counting->Close();
        if (count == 0) {
            nothingToUpdate = true;
            // This path returns from inside the try block and so skips the clean-up below; it has
            // to end the running state itself.
            setRunning(false);
            ui::MsgBox(QStringLiteral("No records to update"), ui::vbInformation, title);
            return;
        }

        m_prgProgress->setMinimum(0);
        // One more than the count, so the bar is not full while rows are still being written: with
        // 10 rows, the tenth leaves it at 10 of 11.
        m_prgProgress->setMaximum(count + 1);
        m_prgProgress->setValue(0);
        m_prgProgress->show();
        m_txtStatus->setText(QStringLiteral("Record 1 of %1").arg(count));
        m_txtStatus->show();

        const QString composite = m_builder.txtCompExpression().Text();
        const CompositeUpdater::Outcome outcome = updater.Run(
            filter, composite, [this, count](int32_t rowsWritten) { return rowWritten(rowsWritten, count); });
        m_prgProgress->hide();
        m_prgProgress->setValue(0);
        // Either sign of a stop suppresses the message, even when the request arrived with the
        // last row.
        if (!outcome.stopped && !m_stopRequested)
            ui::MsgBox(QStringLiteral("Fields updated"), ui::vbInformation, title);
    } catch (...) {
        frmManagement::showError(std::current_exception());
    }
    // Reached after success and after failure alike, so an error cannot leave a stale bar or
    // status on the dialog.
    if (!nothingToUpdate) {
        m_prgProgress->hide();
        m_prgProgress->setValue(0);
        m_txtStatus->setText(QStringLiteral("Status"));
        m_txtStatus->hide();
        m_txtTimeRemaining->hide();
    }
    // Must come before Unload, because Form_QueryUnload refuses to close while the running flag is
    // set.
    setRunning(false);
    // Cancel during the run asked for the dialog to close once the run had stopped.
    if (m_stopRequested)
        Unload();
}

// Runs once per report from the updater. With a count of 10 the bar ends at 11, so a report of 15
// rows is shown as 11 while the text still says 15.
bool fdlgUpdateAltRef::rowWritten(int32_t rowsWritten, int32_t count)
{
    // The count came from another connection, which may see other rows: the bar never passes its end.
    m_prgProgress->setValue(std::clamp(rowsWritten, m_prgProgress->minimum(), m_prgProgress->maximum()));
    m_txtStatus->setText(QStringLiteral("Record %1 of %2").arg(rowsWritten).arg(count));
    // Lets a waiting Cancel click be handled now. Without it the flag read on the next line could
    // not change during the run.
    ui::DoEvents();
    return !m_stopRequested;
}

void fdlgUpdateAltRef::cmdIndexField_Click()
{
    if (m_running || !m_loadedProperties)
        return;
    try {
        CompositeUpdater(clientConnection(),
                         CompositeUpdater::Target{m_databaseName, m_dbOwner, m_tableName, m_altRefName, m_strAppCode})
            .CreateIndex();
    } catch (const std::exception& failure) {
        const vb::Error error = vb::toError(failure);
        ui::MsgBox(
            QStringLiteral("Error %1\r\n%2\r\nSource: %3").arg(error.number()).arg(error.description(), error.source()),
            ui::vbOKOnly, title);
        // Leaves before the success message below.
        return;
    }
    ui::MsgBox(QString::fromLatin1(IndexCreatedMessage), ui::vbInformation, title);
}

void fdlgUpdateAltRef::cmdCancel_Click()
{
    // During a run this only asks for a stop; cmdUpdate_Click does the unloading afterwards.
    if (m_running) {
        m_stopRequested = true;
        return;
    }
    Unload();
}

void fdlgUpdateAltRef::Form_QueryUnload(int& cancel, int /*unloadMode*/)
{
    // Closing during a run stops it after the current row; the dialog closes then.
    if (m_running) {
        // Sets the same flag as Cancel, so the end of the run calls Unload again, this time with
        // nothing to refuse it.
        m_stopRequested = true;
        cancel = 1;
    }
}

QString fdlgUpdateAltRef::CalculateDTypes2(const QString& field) const
{
    try {
        const std::shared_ptr<ado::Connection> own = envMain::instance().ownConnection();
        // The names go in quoted, and only once the schema shows the table of the database
        // and owner the updater works on has that column.
        auto restriction = [](const QString& name) { return name.isEmpty() ? vb::Variant() : vb::Variant(name); };
        // The restrictions go in the order catalog, schema, table, column. An empty database or
        // owner is passed as an empty variant, which leaves that part unrestricted.
        if (field.isEmpty()
            || own->OpenSchema(ado::adSchemaColumns,
                               {restriction(m_databaseName), restriction(m_dbOwner), m_tableName, field})
                   ->Eof())
            return {};
        const ado::Dialect& dialect = own->dialect();
        auto rs = ado::Recordset::create();
        rs->Open(ManagementQueries(dialect).columnType(
                     CompositeUpdater::tableReference(dialect, m_databaseName, m_dbOwner, m_tableName), field),
                 own, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
        // The type comes from the column's metadata, so a table without rows gives an answer too.
        return frmManagement::dataClass(rs->Fields(0).Type());
    } catch (const std::exception&) {
        // A failed lookup looks the same to the caller as a missing column: both give an empty
        // string.
        return {};
    }
}

} // namespace defaults
