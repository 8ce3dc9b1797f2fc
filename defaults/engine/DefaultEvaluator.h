#pragma once
#include "defaults/engine/WorkingRecord.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace defaults {

class clsCreateNewRecord;

// What one configured field receives, or one of the two ways out of a creation that are not
// failures.
struct DefaultResult {
    enum class Exit {
        None, // the field takes `value` (Null when it has none)
        ForeignKey, // a passed-parameter default without a foreign key: nothing is created ("Err")
        Cancel, // the user confirmed cancelling a pick list ("False")
    };
    Exit exit = Exit::None;
    std::optional<QString> value;
};

// The evaluation of a configured field's default, kind by kind, for one creation (or one change
// of record type) of an engine object. Typed answers, pick lists and message boxes are the
// engine's own prompts; sequence numbers and SQL expressions run on the engine's DBConnection,
// inside the transaction the caller holds, so that a number is never handed out twice and an
// expression sees the numbers already drawn. Every failure is raised to the caller.
class DefaultEvaluator {
public:
    using Trace = std::function<void(const QString& line)>;

    // `trace` receives the lines of the engine's debug trace.
    DefaultEvaluator(clsCreateNewRecord& engine, Trace trace);

    // The value of a field whose default is of `kind` with `defaultValue`, over the fields
    // filled so far.
    DefaultResult evaluate(int32_t kind, const vb::Variant& defaultValue, const QString& foreignKey,
                           const WorkingRecord& record);

    // Draws the next number of a sequence (CurrentValue + StepInterval, computed and stored by
    // the database in one statement) and answers it as text. A sequence that does not exist
    // raises 3021, as reading the number of a missing row did.
    QString NextSequenceValue(const QString& sequenceName);

    // Whether an SQL expression whose value is Null fails (error 94) instead of leaving its
    // field Null; a change of record type has no Null to keep for a stored field.
    void setNullExpressionFails(bool fails) { m_nullExpressionFails = fails; }

private:
    std::optional<QString> literalValue(const vb::Variant& defaultValue);
    DefaultResult passedParam(const QString& foreignKey);
    QString prompt(const QString& question);
    DefaultResult promptList(const QString& rowSource);
    std::optional<QString> function(const QString& statement, const WorkingRecord& record);
    QString composite(const QString& expression, const WorkingRecord& record);

    // A line made only when the engine traces: most creations run without the trace.
    bool tracing() const;
    template <class Line>
    void trace(const Line& line)
    {
        if (tracing())
            m_trace(line());
    }

    clsCreateNewRecord& m_engine;
    Trace m_trace;
    // Whether a number was drawn before in this creation: the trace then says it closes the
    // previous draw's rows.
    bool m_sequenceDrawn = false;
    bool m_nullExpressionFails = false;
};

// Text as VB's & operator joins it: Null gives nothing.
QString joinText(const vb::Variant& value);

} // namespace defaults
