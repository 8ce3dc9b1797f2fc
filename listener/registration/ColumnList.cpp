/*
 * Fills the column mapping list from the destination table's fields and loads column descriptions
 * from a data dictionary. Each database action runs as a step of a StepRunner, whose handler marks
 * the whole load as failed and passes the error to the window. DataDictionaryDescription must have
 * run before LoadControl if the rows are to carry descriptions, since LoadControl only searches
 * the list kept in the object. Both methods open a connection of their own and close it again.
 */
#include "listener/registration/ColumnList.h"

#include "listener/registration/Destination.h"
#include "listener/registration/RegistrationQueries.h"
#include "listener/registration/ValueValidation.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

namespace listener {

namespace {

// OLE DB's "table does not exist".
constexpr int32_t NoSuchTable = static_cast<int32_t>(0x80040E37u);

// The table that a schema query reads: the text after its FROM.
QString tableOf(const QString& schemaQuery)
{
    // The offset 6 is the length of " From ": in "Select * From Orders" the match is at 8, and the
    // text from 14 on is "Orders". Everything after the FROM is taken, so a query with further
    // clauses would not give a bare table name. Without a FROM the result is empty.
    const qsizetype from = schemaQuery.indexOf(QStringLiteral(" From "), 0, Qt::CaseInsensitive);
    return from < 0 ? QString() : schemaQuery.mid(from + 6).trimmed();
}

// Field `index` of the destination table's columns, read into a new row of the list unless it
// is binary. The sample is the first value that is not null among the rows read.
void readColumn(vb::StepRunner& proc, const std::shared_ptr<ado::Recordset>& recordset, int32_t index,
                const ColumnList& list, bool withDescription, ColumnMappings& columns)
{
    ado::Field* field = nullptr;
    proc.step([&] { field = &recordset->Fields(index); });
    // `field` is still null if the step above could not fetch it; such a column gets no row, just
    // like a binary one.
    if (!field || field->Type() == ado::adBinary)
        return;
    // The row is added before its properties are read, so a property that cannot be read leaves
    // its default in a row that stays in the list. The reference remains valid because nothing
    // else is added to `columns` during this call.
    ColumnMapping& column = columns.emplace_back();
    proc.step([&] { column.nullable = (field->Attributes() & ado::adFldIsNullable) != 0; });
    proc.step([&] { column.column = field->Name().toUpper(); });
    // The upper-case name is no obstacle to the search, which ignores case.
    if (withDescription)
        proc.step([&] { column.description = list.FindColumnDescription(column.column); });
    proc.step([&] { column.type = field->Type(); });
    proc.step([&] { column.size = field->DefinedSize(); });
    // A fixed-point column's defined size says nothing of the numbers it holds.
    if (field->Type() == ado::adNumeric || field->Type() == ado::adDecimal)
        proc.step([&] {
            column.precision = field->Precision();
            column.scale = field->NumericScale();
        });
    // The scan starts at the current row, so the cursor must be back on the first row before the
    // next column is read; MoveFirst sees to that even when no value was found. For the values
    // null, null, 7 the sample becomes "7"; a column of nulls leaves it empty.
    proc.step([&] {
        while (!recordset->Eof()) {
            const vb::Variant value = recordset->Fields(index).Value();
            if (!value.isNull()) {
                column.sample = vb::CStr(value);
                break;
            }
            recordset->MoveNext();
        }
        recordset->MoveFirst();
    });
}

} // namespace

bool ColumnList::LoadControl(ColumnMappings& columns)
{
    // The handler below changes this through a reference, so one failed step makes the answer
    // false even if later steps succeed.
    bool result = true;
    // This local copy gives all steps and the handler the same settings for the whole load.
    const RegistrationSettings settings = m_window.settings();
    vb::StepRunner proc(QStringLiteral("frmMain.LoadControl"), [this, &result, &settings](const QString& label) {
        // A database without the destination table is the wrong kind of database.
        if (vb::Err().Number() == NoSuchTable) {
            const QString product = settings.destination.code == Destination::BuildingControl
                ? QStringLiteral("TarnCONTROL")
                : QStringLiteral("TarnPLANNING");
            ui::MsgBox(QStringLiteral("Database selected isn't a %1 database. Please change the connection string")
                           .arg(product),
                       ui::vbOKOnly | ui::vbInformation | ui::vbSystemModal,
                       QStringLiteral("Not a %1 database").arg(product));
        }
        result = false;
        return m_window.ErrorHandler(label);
    });

    std::shared_ptr<ado::Connection> connection;
    std::shared_ptr<ado::Recordset> recordset;
    proc.step([&] { connection = ado::Connection::create(); });
    proc.step([&] { recordset = ado::Recordset::create(); });
    // Old rows go before the connection is tried, so a failed load cannot leave the mappings of an
    // earlier destination in the list.
    columns.clear();
    proc.step([&] {
        connection->setConnectionString(settings.destination.connectionString);
        if (connection->State() != ado::adStateOpen)
            connection->Open();
    });
    // The query is the destination's, in the SQL of the server reached.
    proc.step([&] {
        const QString table = tableOf(m_window.variables().m_strSchemaQuery);
        // The static cursor can move backwards, which the sample search relies on when it returns
        // to the first row for each column.
        recordset->Open(RegistrationQueries(connection->dialect()).columnList(table), connection, ado::adOpenStatic,
                        ado::adLockOptimistic);
    });
    // A result without rows skips the columns altogether: the list stays empty, yet that alone
    // does not make the answer false.
    proc.stepIf([&] { return !recordset->Eof(); },
                [&] {
                    int32_t count = 0;
                    proc.step([&] { count = recordset->Fields().Count(); });
                    for (int32_t index = 0; index < count; ++index)
                        readColumn(proc, recordset, index, *this, settings.ddInstalled == 1, columns);
                });

    // The pointer and state tests let the clean-up run after any earlier failure, when either
    // object may be missing or unopened. The recordset is closed before the connection it reads
    // from.
    proc.step([&] {
        if (recordset && recordset->State() == ado::adStateOpen)
            recordset->Close();
    });
    proc.step([&] {
        if (connection && connection->State() == ado::adStateOpen)
            connection->Close();
    });
    return result;
}

bool ColumnList::DataDictionaryDescription()
{
    bool result = true;
    vb::StepRunner proc(QStringLiteral("frmMain.DataDictionaryDescription"), [this, &result](const QString& label) {
        if (vb::Err().Number() == NoSuchTable)
            ui::MsgBox(QStringLiteral("Database selected isn't a Data Dictionary. Please change the settings"),
                       ui::vbOKOnly | ui::vbInformation | ui::vbSystemModal,
                       QStringLiteral("Database isn't a Data Dictionary"));
        result = false;
        return m_window.ErrorHandler(label);
    });
    const std::shared_ptr<ado::Connection> connection = ado::Connection::create();
    proc.step([&] { connection->Open(m_window.settings().ddConnectionString); });
    // Unlike LoadControl, this method stops as soon as the connection or the recordset is not
    // open, because the steps after that point use both without testing them.
    if (connection->State() != ado::adStateOpen)
        return false;

    const std::shared_ptr<ado::Recordset> recordset = ado::Recordset::create();
    const Destination destination = m_window.settings().destination;
    // An error thrown inside the step reaches the handler above like a database error. The
    // recordset then stays closed, and the state test below ends the method.
    proc.step([&] {
        // No destination, no query to run.
        if (!destination.isKnown())
            throw vb::Error(3709);
        // The system and table names travel as query parameters, in this order, and not as part of
        // the SQL text.
        recordset->Open(RegistrationQueries(connection->dialect()).columnDescriptions(), connection, ado::adOpenDynamic,
                        ado::adLockOptimistic, ado::adCmdText,
                        {vb::Variant(destination.dictionarySystem()), vb::Variant(destination.dictionaryTable())});
    });
    if (recordset->State() != ado::adStateOpen) {
        connection->Close();
        return false;
    }
    proc.step([&] {
        if (!recordset->Eof())
            recordset->MoveFirst();
    });
    // The previous descriptions are dropped only once the new query is open, so a failure before
    // this point leaves them available to FindColumnDescription.
    m_arrColumnDescriptions.clear();
    proc.step([&] {
        while (!recordset->Eof()) {
            // Null names and descriptions become empty texts before conversion, so a row with a
            // null still adds an entry and counts as loaded.
            const vb::Variant description = recordset->Fields(QStringLiteral("colDescription")).Value();
            const vb::Variant column = recordset->Fields(QStringLiteral("colColumnName")).Value();
            m_arrColumnDescriptions.emplace_back(column.isNull() ? QString() : vb::CStr(column),
                                                 description.isNull() ? QString() : vb::CStr(description));
            recordset->MoveNext();
        }
    });
    // A dictionary without a description of this destination loaded nothing.
    if (m_arrColumnDescriptions.empty())
        result = false;
    // An empty dictionary still comes through here, so its recordset and connection are closed
    // before false is answered.
    proc.step([&] { recordset->Close(); });
    proc.step([&] { connection->Close(); });
    return result;
}

// The loop runs to the end, so the last match wins: with "Name" and "NAME" both listed, the second
// one's description is answered. A column without an entry gives an empty text.
QString ColumnList::FindColumnDescription(const QString& column) const
{
    QString found;
    for (const auto& [name, description] : m_arrColumnDescriptions) {
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            found = description;
    }
    return found;
}

} // namespace listener
