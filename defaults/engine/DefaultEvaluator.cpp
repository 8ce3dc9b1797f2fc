/*
 * Works out the value of one configured field: evaluate() picks a method by the kind of default,
 * and that method copies, asks, draws or computes the value. The result pairs an optional value
 * with an exit, by which a missing foreign key or a cancelled list tells the caller to stop; other
 * failures are thrown. The list form hands its choice back through the engine's PromptAnswer,
 * which must be empty before a list is asked for. Function and composite defaults read the fields
 * already in the record, so the outcome depends on what has been filled in before them.
 */
#include "defaults/engine/DefaultEvaluator.h"

#include "defaults/engine/CompositeTokens.h"
#include "defaults/engine/CreationQueries.h"
#include "defaults/engine/DefaultTypes.h"
#include "defaults/engine/SqlTokens.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/fdlgCreateSelect.h"
#include "defaults/engine/fdlgCreatingRecord.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace defaults {

namespace {

// Adds only the closing quote; the opening one is the last character of before.
QString quoted(const QString& before, const QString& text)
{
    return before + text + u'\'';
}

} // namespace

// Keeps Null away from CStr, so that tracing a Null value cannot itself fail.
QString joinText(const vb::Variant& value)
{
    return value.isNull() ? QString() : vb::CStr(value);
}

DefaultEvaluator::DefaultEvaluator(clsCreateNewRecord& engine, Trace trace)
    : m_engine(engine),
      m_trace(std::move(trace))
{
    // Calling an empty std::function throws, so a trace that does nothing stands in and m_trace
    // can be called without a test.
    if (!m_trace)
        m_trace = [](const QString&) {};
}

// Asked of the engine each time, so a change of DebugMode takes effect in the middle of a
// creation.
bool DefaultEvaluator::tracing() const
{
    return m_engine.DebugMode();
}

// Only a passed parameter and a list can end with an exit. The default value is converted to text
// just for the kinds that need text: a literal looks for Null first, and a passed parameter
// ignores the default value. An unknown kind raises no error and gives a default-built result.
DefaultResult DefaultEvaluator::evaluate(int32_t kind, const vb::Variant& defaultValue, const QString& foreignKey,
                                         const WorkingRecord& record)
{
    switch (kind) {
    case edtLiteralValue: return {DefaultResult::Exit::None, literalValue(defaultValue)};
    case edtPassedParam: return passedParam(foreignKey);
    case edtPrompt: return {DefaultResult::Exit::None, prompt(vb::CStr(defaultValue))};
    case edtPromptList: return promptList(vb::CStr(defaultValue));
    case edtSequence: return {DefaultResult::Exit::None, NextSequenceValue(vb::CStr(defaultValue))};
    case edtFunction: return {DefaultResult::Exit::None, function(vb::CStr(defaultValue), record)};
    case edtComposite: return {DefaultResult::Exit::None, composite(vb::CStr(defaultValue), record)};
    default: return {};
    }
}

std::optional<QString> DefaultEvaluator::literalValue(const vb::Variant& defaultValue)
{
    trace([&] { return quoted(QStringLiteral("Setting default value '"), joinText(defaultValue)); });
    // No value is not the same as an empty text: when composite tokens are expanded, a field
    // without a value keeps its tokens as written, while an empty text removes them.
    if (defaultValue.isNull())
        return std::nullopt;
    return vb::CStr(defaultValue);
}

DefaultResult DefaultEvaluator::passedParam(const QString& foreignKey)
{
    if (foreignKey.isEmpty()) {
        m_trace(QStringLiteral("Invalid foreign key passed"));
        return {DefaultResult::Exit::ForeignKey, std::nullopt};
    }
    trace([&] { return quoted(QStringLiteral("Setting default value '"), foreignKey); });
    return {DefaultResult::Exit::None, foreignKey};
}

QString DefaultEvaluator::prompt(const QString& question)
{
    trace([&] { return quoted(QStringLiteral("Questoin text='"), question); });
    // A typed question cannot abandon the creation: it is asked until it is answered.
    QString answer;
    fdlgCreatingRecord::Default().showNow(); // the prompt comes up on top of it
    // Blank answers are traced as well and lead to the same question again, so the text returned
    // is never empty.
    while (answer.isEmpty()) {
        answer = ui::InputBox(question, QStringLiteral("Defaults"));
        trace([&] { return u'\'' + answer + QStringLiteral("' entered"); });
    }
    return answer;
}

// Shows the list until something is picked or the user confirms the cancel. An answer left over
// from earlier would be taken as the pick without the list being shown, so every way out of this
// method clears PromptAnswer.
DefaultResult DefaultEvaluator::promptList(const QString& rowSource)
{
    fdlgCreateSelect& list = fdlgCreateSelect::Default();
    fdlgCreatingRecord::Default().showNow(); // the list comes up on top of it
    while (m_engine.PromptAnswer().isEmpty()) {
        trace([&] { return quoted(QStringLiteral("Row source = '"), rowSource); });
        list.setRowSource(rowSource);
        // Looked at after the row source is set and before the form is shown, so the user never
        // faces a list that could not be filled.
        if (const std::optional<vb::Error> failure = list.RowSourceError()) {
            // The list cannot be read: that is the creation's failure, not an answer to store.
            m_engine.setPromptAnswer({});
            list.Unload();
            throw *failure;
        }
        m_trace(QStringLiteral("Showing list box"));
        list.ShowModal();
        if (m_engine.PromptAnswer() == QLatin1String("Cancel")) {
            const int answer = ui::MsgBox(QStringLiteral("Cancel Create New Record?"), ui::vbQuestion | ui::vbYesNo,
                                          clsCreateNewRecord::ComponentTitle());
            // Cleared whichever button was clicked: after No the empty answer keeps the loop going
            // and the list comes up again, and after Yes the next list starts without an answer.
            m_engine.setPromptAnswer({});
            if (answer == ui::vbYes) {
                m_trace(QStringLiteral("User clicked cancel"));
                return {DefaultResult::Exit::Cancel, std::nullopt};
            }
        }
    }
    // Copied first, because the answer is cleared before the pick is returned.
    const QString picked = m_engine.PromptAnswer();
    trace([&] { return u'\'' + picked + QStringLiteral("' selected"); });
    m_engine.setPromptAnswer({});
    return {DefaultResult::Exit::None, picked};
}

// Each call uses up a number, so it must be called once for each value needed.
QString DefaultEvaluator::NextSequenceValue(const QString& sequenceName)
{
    ado::Connection& db = *m_engine.DBConnection();
    const QString draw = CreationQueries(db.dialect(), m_engine.DBOwner()).drawSequenceNumber();
    // The flag only decides whether this message is traced; no table is held open between draws.
    if (m_sequenceDrawn)
        m_trace(QStringLiteral("Sequences table open, closing..."));
    m_trace(QStringLiteral("Open sequences table"));
    const auto rows = db.Execute(draw, {vb::Variant(sequenceName)});
    m_sequenceDrawn = true;
    // An unknown sequence name yields no row, and this must be found out before the first field is
    // read.
    if (rows->Eof())
        ado::raise(ado::Raiser::Recordset, ado::err::NoCurrentRecord,
                   QStringLiteral("There is no sequence named '%1' to draw a number from").arg(sequenceName));
    const QString next = vb::CStr(rows->Fields(0).Value());
    trace([&] { return QStringLiteral("Number returned: ") + next; });
    // The number was stored by the statement that drew it, inside the caller's transaction.
    m_trace(QStringLiteral("Update sequnces table"));
    return next;
}

// Runs the configured statement and takes the first column of its first row. The loop at the top
// only traces; SubstituteSqlTokens does the replacing and returns the statement together with the
// parameters to run it with.
std::optional<QString> DefaultEvaluator::function(const QString& statement, const WorkingRecord& record)
{
    for (const WorkingRecord::Field& field : record.fields()) {
        if (field.value)
            trace([&] {
                return QStringLiteral("Replacing tokens: '@") + field.name + QStringLiteral("@' for '") + *field.value
                    + u'\'';
            });
    }
    const auto db = m_engine.DBConnection();
    const SqlWithParameters ready = SubstituteSqlTokens(statement, record, db->dialect());
    m_trace(QStringLiteral("Evaluating expression..."));
    const auto rows = db->Execute(ready.sql, ready.parameters);
    // No row and a Null are different outcomes: SELECT MAX(x) over an empty table returns one row
    // holding Null and goes on below, while SELECT x from the same table returns no row and raises
    // here.
    if (rows->Eof())
        ado::raise(ado::Raiser::Recordset, ado::err::NoCurrentRecord, QStringLiteral("The expression returned no row"));
    const vb::Variant result = rows->Fields(0).Value();
    trace([&] { return quoted(QStringLiteral("Result is '"), joinText(result)); });
    if (result.isNull()) {
        // With this flag set a Null result stops the work with error 94; otherwise the field is
        // simply left without a value.
        if (m_nullExpressionFails)
            throw vb::Error(94, QStringLiteral("The expression's value is Null"), QStringLiteral("ChangeDefaultType"));
        return std::nullopt;
    }
    return vb::CStr(result);
}

// With No holding 42, "INV-@No@0000" becomes "INV-0042". Fields are expanded in the record's
// order, so a value that itself contains the token of a later field is expanded too: if A holds
// "@B@" and the later B holds 7, "@A@" ends as 7.
QString DefaultEvaluator::composite(const QString& expression, const WorkingRecord& record)
{
    const QString value = ExpandCompositeTokens(expression, record, [this](const QString& field, const QString& text) {
        trace([&] {
            return QStringLiteral("Replacing and formatting tokens: '@") + field + QStringLiteral("@' for '") + text
                + u'\'';
        });
    });
    trace([&] { return quoted(QStringLiteral("Result: '"), value); });
    return value;
}

} // namespace defaults
