/*
 * Rewrites one stored row from the defaults of its old type to those of the new one and then
 * points its links at the result. Control goes from run through openRecord to change, which fills
 * the differing fields kind by kind, recomputes the composites and relinks last. The open
 * recordset is the state these steps share: each kind is stored into it and saved before the next
 * begins. Configuration is read on one connection, while the row and its links are written on
 * another. A recordset found closed after change tells run that the change ended early.
 */
#include "defaults/engine/RecordTypeChange.h"

#include "defaults/engine/CompositeTokens.h"
#include "defaults/engine/CreationError.h"
#include "defaults/engine/CreationQueries.h"
#include "defaults/engine/DefaultEvaluator.h"
#include "defaults/engine/DefaultTypes.h"
#include "defaults/engine/ReadingConnection.h"
#include "defaults/engine/WorkingRecord.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <limits>
#include <vector>

namespace defaults {

namespace {

const QString Source = QStringLiteral("ChangeDefaultType");

// Columns whose values composites leave alone: their text is no part of a reference.
bool leftOutOfComposites(int32_t type)
{
    switch (type) {
    case ado::adBinary:
    case ado::adChapter:
    case ado::adDBTimeStamp:
    case ado::adLongVarBinary:
    case ado::adLongVarChar:
    case ado::adLongVarWChar: return true;
    default: return false;
    }
}

std::optional<QString> textOf(const vb::Variant& value)
{
    // Having no value stays distinct from empty text: Null and Empty give nothing, while a
    // zero-length string comes back as a value.
    if (value.isNull() || value.isEmpty())
        return std::nullopt;
    return vb::CStr(value);
}

} // namespace

RecordTypeChange::RecordTypeChange(clsCreateNewRecord& engine) : m_engine(engine)
{
}

QString RecordTypeChange::run(const Request& request)
{
    m_db = m_engine.DBConnection();
    // Inside the caller's transaction the change is the caller's to commit or roll back, early
    // ways out and failures included; otherwise it is one transaction of its own.
    if (!m_db->InTransaction()) {
        m_db->BeginTrans();
        // Set only once BeginTrans has succeeded, so neither the commit below nor rollBack ends a
        // transaction that the caller opened.
        m_ownTransaction = true;
    }

    // Up to the opened record, failures reach the caller as they came.
    try {
        openRecord(request);
    } catch (...) {
        // The failure may come before the recordset exists, which rollBack allows for.
        rollBack();
        throw;
    }

    try {
        // An early end closes the recordset through rollBack and answers "" or "False", so it is
        // the closed state, not the text, that decides whether there is anything to commit.
        QString result = change(request);
        if (m_record->State() == ado::adStateClosed)
            return result; // an early way out, already put back
        m_record->Close();
        if (m_ownTransaction) {
            // A commit that throws leaves the flag set, so the handler below still rolls the
            // transaction back.
            m_db->CommitTrans();
            m_ownTransaction = false;
        }
        return result;
    } catch (const std::exception& failure) {
        rollBack();
        // Only the number is translated: error 94 leaves here as 0x80040000 + 94, which is
        // 0x8004005E.
        const vb::Error caught = vb::toError(failure);
        throw vb::Error(creationErrorNumber(caught.number()), caught.description(), caught.source());
    }
}

void RecordTypeChange::openRecord(const Request& request)
{
    // This connection takes no part in the change's transaction, so it serves for configuration
    // only; the row itself has to be read and saved on m_db.
    m_reading = ReadingConnection::forConnection(*m_db);
    const CreationQueries reading(m_reading->dialect(), m_engine.DBOwner());
    const auto application = m_reading->Execute(reading.applicationRow(), {vb::Variant(m_engine.AppCode())});
    if (application->Eof())
        ado::raise(ado::Raiser::Recordset, ado::err::NoCurrentRecord,
                   QStringLiteral("No application is registered with the code \"%1\" (no row of zstblAddToSQL has it)")
                       .arg(m_engine.AppCode()));
    const QString table = vb::CStr(application->Fields(QStringLiteral("KeyTableName")).Value());
    m_keyColumn = vb::CStr(application->Fields(QStringLiteral("UniqueIdentifier")).Value());
    application->Close();

    // On DBConnection itself, so that its saves belong to the change's transaction.
    m_record = ado::Recordset::create();
    m_record->Open(CreationQueries(m_db->dialect(), m_engine.DBOwner()).sourceRecord(table), m_db, ado::adOpenKeyset,
                   ado::adLockOptimistic, ado::adCmdText,
                   {vb::Variant(request.sourceCode), vb::Variant(request.sourceRef)});
}

QString RecordTypeChange::change(const Request& request)
{
    // A passed-parameter default with nothing to pass ends the change before anything is written.
    if (request.foreignKey.isEmpty() && kindDiffers(request, edtPassedParam)) {
        // Nothing has been stored yet, so this matters even inside a caller's transaction, where
        // rollBack closes the record but undoes no saved kind.
        rollBack();
        return {};
    }

    DefaultEvaluator evaluator(m_engine, {});
    evaluator.setNullExpressionFails(true);
    // The order matters. Both prompts come before the sequences, so a cancelled pick list ends the
    // change before a number is drawn, and SQL expressions come last so that they can use those
    // numbers. Composites are absent because they are recomputed even where the two types agree.
    static constexpr int kinds[] = {edtLiteralValue, edtPassedParam, edtPrompt,
                                    edtPromptList,   edtSequence,    edtFunction};
    for (const int kind : kinds) {
        QString exit;
        if (!applyKind(request, kind, evaluator, exit)) {
            rollBack();
            return exit;
        }
    }
    recomputeComposites(request);

    // Read only now, since a default or a composite may have filled the key column itself and the
    // links need the key as finally stored.
    const vb::Variant key = m_record->Fields(m_keyColumn).Value();
    if (key.isNull())
        throw vb::Error(
            94, QStringLiteral("The record's key column %1 holds no value after the change").arg(m_keyColumn), Source);
    const QString newKey = vb::CStr(key);

    // Both sides of every link that named the record name it by its new code and key.
    const CreationQueries queries(m_db->dialect(), m_engine.DBOwner());
    // The values go as their columns' text, so that the server finds the links by index.
    const QString links = m_db->dialect().qualify(m_engine.DBOwner(), QStringLiteral("AssociatedApps"));
    // A link names two records, and the changed one can stand on either side. Each pass binds the
    // new code and key first and the old pair after them: when A/17 becomes B/42, side 1 binds B,
    // 42, A, 17.
    for (const int side : {1, 2}) {
        const QString code = QStringLiteral("ApplicationCode%1").arg(side);
        const QString ref = QStringLiteral("AltRef%1").arg(side);
        m_db->ExecuteBound(queries.relink(side),
                           ado::ColumnValues::bound(*m_db, m_engine.DBOwner(), links, {code, ref, code, ref},
                                                    {vb::Variant(request.destCode), vb::Variant(newKey),
                                                     vb::Variant(request.sourceCode), vb::Variant(request.sourceRef)}));
    }
    return newKey;
}

bool RecordTypeChange::kindDiffers(const Request& request, int kind)
{
    // The same query as in applyKind, asked only for whether it has a row: no default is
    // evaluated, so no prompt appears.
    const auto rows =
        m_reading->Execute(CreationQueries(m_reading->dialect(), m_engine.DBOwner()).differingDefaults(),
                           {vb::Variant(request.sourceType), vb::Variant(request.destType),
                            vb::Variant(request.sourceCode), vb::Variant(request.destCode), vb::Variant(kind)});
    return !rows->Eof();
}

bool RecordTypeChange::applyKind(const Request& request, int kind, DefaultEvaluator& evaluator, QString& exit)
{
    const auto rows =
        m_reading->Execute(CreationQueries(m_reading->dialect(), m_engine.DBOwner()).differingDefaults(),
                           {vb::Variant(request.sourceType), vb::Variant(request.destType),
                            vb::Variant(request.sourceCode), vb::Variant(request.destCode), vb::Variant(kind)});
    for (; !rows->Eof(); rows->MoveNext()) {
        const QString field = vb::CStr(rows->Fields(QStringLiteral("DFieldName")).Value());
        // SQL-expression tokens take the stored row's values as they stand after the kinds before.
        WorkingRecord current(std::numeric_limits<qsizetype>::max());
        // Only SQL expressions are given the row's fields; the other kinds are evaluated over a
        // record with no fields.
        if (kind == edtFunction) {
            ado::Fields& fields = m_record->Fields();
            for (int32_t i = 0; i < fields.Count(); ++i) {
                current.append(fields.Item(i).Name());
                current.setValue(fields.Item(i).Name(), textOf(fields.Item(i).Value()));
            }
        }
        const DefaultResult result = evaluator.evaluate(kind, rows->Fields(QStringLiteral("DDefaultValue")).Value(),
                                                        request.foreignKey, current);
        // The exit text stays empty here, and that is the "" which run hands back.
        if (result.exit == DefaultResult::Exit::ForeignKey)
            return false;
        if (result.exit == DefaultResult::Exit::Cancel) {
            exit = QStringLiteral("False");
            return false;
        }
        store(field, result.value);
    }
    // One save covers all fields of the kind. It has to come before the next kind, whose SQL runs
    // on the same connection and would otherwise find the old values in the table.
    m_record->Update();
    return true;
}

void RecordTypeChange::recomputeComposites(const Request& request)
{
    // Selected by the destination type alone, because a composite with an unchanged expression
    // still gives another text once a field it names has changed.
    const auto rows =
        m_reading->Execute(CreationQueries(m_reading->dialect(), m_engine.DBOwner()).destinationComposites(),
                           {vb::Variant(request.destType), vb::Variant(request.destCode),
                            vb::Variant(static_cast<int32_t>(edtComposite))});
    for (; !rows->Eof(); rows->MoveNext()) {
        // Collected again for each composite, so that one composite can take up a field that an
        // earlier one has just stored.
        std::vector<TokenValue> values;
        ado::Fields& fields = m_record->Fields();
        for (int32_t i = 0; i < fields.Count(); ++i) {
            ado::Field& column = fields.Item(i);
            if (!leftOutOfComposites(column.Type()))
                values.push_back(TokenValue{column.Name(), textOf(column.Value())});
        }
        const QString expression = joinText(rows->Fields(QStringLiteral("DDefaultValue")).Value());
        store(vb::CStr(rows->Fields(QStringLiteral("DFieldName")).Value()), ExpandCompositeTokens(expression, values));
    }
    m_record->Update();
}

void RecordTypeChange::store(const QString& field, const std::optional<QString>& value)
{
    // No value clears the column to Null, whereas an empty text is converted and stored like any
    // other.
    ado::Field& column = m_record->Fields(field);
    if (!value)
        column.setValue(vb::Variant::null());
    else
        // A date goes to its column as a date, so no server reads day and month from text.
        column.setValue(ado::ColumnValues::forColumn(vb::Variant(*value), column.info().type));
}

void RecordTypeChange::rollBack()
{
    try {
        if (m_record && m_record->State() != ado::adStateClosed) {
            // A pending edit is dropped first, since ADO refuses to close a recordset in the
            // middle of one.
            if (m_record->EditMode() != ado::adEditNone)
                m_record->CancelUpdate();
            m_record->Close();
        }
        if (m_ownTransaction) {
            // Cleared before the call, so a rollback that throws is not tried a second time.
            m_ownTransaction = false;
            m_db->RollbackTrans();
        }
    } catch (const std::exception&) {
        // The failure that led here is the one to report.
    }
}

} // namespace defaults
