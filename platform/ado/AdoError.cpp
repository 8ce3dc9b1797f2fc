/*
 * Turns database failures into vb::Error values that carry a number, a description and a source
 * name. A failure found by this layer goes through raise(), which throws at once; a failure
 * reported by a driver goes through providerError(), which classifies it, tidies its text and
 * returns the error for the caller to use. The classification looks at the SQLSTATE first and then
 * at the wording, and the first match wins, so the order of the tests is part of the result.
 */
#include "platform/ado/AdoError.h"

#include "platform/ado/ResultSet.h"

#include <QRegularExpression>
#include <QSqlError>

namespace ado {

namespace {

// Serves the raise() that is given no text. A number not listed here falls back to the standard
// description for it.
QString adoDescription(int32_t number)
{
    switch (number) {
    case err::ArgumentsWrong:
        return QStringLiteral(
            "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
    case err::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                              "requires a current record.");
    case err::ItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.");
    case err::ObjectClosed: return QStringLiteral("Operation is not allowed when the object is closed.");
    case err::ObjectOpen: return QStringLiteral("Operation is not allowed when the object is open.");
    case err::ConnectionUnusable:
        return QStringLiteral(
            "The connection cannot be used to perform this operation. It is either closed or invalid in this context.");
    case err::RowChanged:
        return QStringLiteral(
            "Row cannot be located for updating. Some values may have been changed since it was last read.");
    case err::TransactionExists: return QStringLiteral("Cannot start more transactions on this session.");
    case err::NoTransaction: return QStringLiteral("No transaction is active.");
    case err::ParameterMissing: return QStringLiteral("No value given for one or more required parameters.");
    default: return vb::standardDescription(number);
    }
}

// Anchored at the start, so a table or column name further on in the message cannot trigger a
// match; case is ignored.
bool startsWith(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The database's own words, without the driver's decoration ("[SQLite]... (19)").
QString plainMessage(const QString& text)
{
    // Takes off a whole run of bracketed tags at the start and one number in parentheses at the
    // end: "[A][B] no such table: t (1)" becomes "no such table: t". Brackets and numbers
    // elsewhere stay.
    static const QRegularExpression bracketPrefix(QStringLiteral("^(\\[[^\\]]*\\])+\\s*"));
    static const QRegularExpression codeSuffix(QStringLiteral("\\s*\\(\\d+\\)$"));
    // Trimmed first, because both patterns are anchored and outer blanks would keep them from
    // matching.
    QString m = text.trimmed();
    m.remove(bracketPrefix);
    m.remove(codeSuffix);
    return m;
}

} // namespace

// The reference stays valid after the call because the names are function-local statics, built
// once.
const QString& sourceName(Raiser raiser)
{
    static const QString connection = QStringLiteral("ADODB.Connection");
    static const QString recordset = QStringLiteral("ADODB.Recordset");
    static const QString fields = QStringLiteral("ADODB.Fields");
    static const QString field = QStringLiteral("ADODB.Field");
    static const QString command = QStringLiteral("ADODB.Command");
    static const QString sqlite = QStringLiteral("SQLite");
    static const QString odbc = QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers");
    switch (raiser) {
    case Raiser::Connection: return connection;
    case Raiser::Recordset: return recordset;
    case Raiser::Fields: return fields;
    case Raiser::Field: return field;
    case Raiser::Command: return command;
    case Raiser::Sqlite: return sqlite;
    case Raiser::Odbc: return odbc;
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new Raiser is left out.
    return connection;
}

void raise(Raiser from, int32_t number)
{
    throw vb::Error(number, adoDescription(number), sourceName(from));
}

void raise(Raiser from, int32_t number, const QString& description)
{
    throw vb::Error(number, description, sourceName(from));
}

// An empty or unlisted SQLSTATE is no failure: the tests simply move on to the message. States are
// compared exactly, most message tests without case.
int32_t classifyProviderFailure(const QString& rawMessage, const QString& sqlState)
{
    // SQL Server and most ODBC drivers say what happened in the SQLSTATE.
    if (sqlState == QLatin1String("42S02"))
        return err::NoSuchTable;
    if (sqlState == QLatin1String("22001") || sqlState == QLatin1String("22003"))
        return err::DataOverflow;
    if (sqlState == QLatin1String("22005") || sqlState == QLatin1String("22007") || sqlState == QLatin1String("22008")
        || sqlState == QLatin1String("22018") || sqlState == QLatin1String("07006"))
        return err::CantConvertValue;
    // The first two characters are the class of a SQLSTATE, so "23000" and "23505" both count as
    // integrity violations.
    if (sqlState.startsWith(QLatin1String("23")))
        return err::IntegrityViolation;
    // Must follow the test for "42S02", which this prefix would otherwise swallow, turning a
    // missing table into a general command error.
    if (sqlState.startsWith(QLatin1String("42")) || sqlState == QLatin1String("37000"))
        return err::ErrorsInCommand;

    // SQLite, directly or through its ODBC driver, says it in the message. The schema's CHECK
    // constraints are named after what they refuse (see db/sqlite/schema.sql).
    const QString message = plainMessage(rawMessage);
    if (startsWith(message, "no such table") || startsWith(message, "no such view"))
        return err::NoSuchTable;
    // Must come before the general "constraint failed" test. "CHECK constraint failed: x_length"
    // gives DataOverflow here, but would be an IntegrityViolation there. A name with none of these
    // endings gives IntegrityViolation either way.
    if (startsWith(message, "CHECK constraint failed")) {
        if (message.endsWith(QLatin1String("_length"), Qt::CaseInsensitive)
            || message.endsWith(QLatin1String("_range"), Qt::CaseInsensitive))
            return err::DataOverflow;
        if (message.endsWith(QLatin1String("_number"), Qt::CaseInsensitive)
            || message.endsWith(QLatin1String("_date"), Qt::CaseInsensitive)
            || message.endsWith(QLatin1String("_flag"), Qt::CaseInsensitive)
            || message.endsWith(QLatin1String("_binary"), Qt::CaseInsensitive))
            return err::CantConvertValue;
        return err::IntegrityViolation;
    }
    // Takes SQLite's other constraints, such as "UNIQUE constraint failed: t.c", where the kind of
    // constraint comes first.
    if (message.contains(QLatin1String("constraint failed"), Qt::CaseInsensitive))
        return err::IntegrityViolation;

    // SQL Server's words, for drivers that give no SQLSTATE.
    if (startsWith(message, "Invalid object name"))
        return err::NoSuchTable;
    if (startsWith(message, "String or binary data would be truncated") || startsWith(message, "Arithmetic overflow"))
        return err::DataOverflow;
    if (startsWith(message, "Conversion failed") || startsWith(message, "Error converting")
        || startsWith(message, "Syntax error converting")
        || message.contains(QLatin1String("resulted in an out-of-range value")))
        return err::CantConvertValue;
    // "conflicted with the" is searched for anywhere because SQL Server puts the kind of statement
    // in front of it.
    if (startsWith(message, "Violation of") || startsWith(message, "Cannot insert the value NULL")
        || message.contains(QLatin1String("conflicted with the"), Qt::CaseInsensitive))
        return err::IntegrityViolation;
    if (startsWith(message, "Incorrect syntax") || startsWith(message, "Invalid column name"))
        return err::ErrorsInCommand;
    if (startsWith(message, "datatype mismatch"))
        return err::CantConvertValue;
    if (startsWith(message, "string or blob too big") || startsWith(message, "integer overflow"))
        return err::DataOverflow;
    // SQLite writes "near ...: syntax error", so that phrase is searched for anywhere. The broad
    // prefixes "table " and "index " catch texts like "table t has no column named c" and stay
    // late so that narrower tests go first.
    if (message.contains(QLatin1String("syntax error"), Qt::CaseInsensitive) || startsWith(message, "no such column")
        || startsWith(message, "no such function") || startsWith(message, "ambiguous column")
        || startsWith(message, "table ") || startsWith(message, "index ") || startsWith(message, "incomplete input"))
        return err::ErrorsInCommand;
    return err::Unspecified;
}

// Prefers the database's own text and takes the driver's only when the first is blank.
vb::Error providerError(Raiser backend, const QSqlError& error, const QString& sqlState, const QString& secret)
{
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.driverText().trimmed();
    return providerError(backend, message, sqlState, secret);
}

vb::Error providerError(Raiser backend, const QString& message, const QString& sqlState, const QString& secret)
{
    // Classified from the message as it arrived, before the masking below can alter a phrase the
    // tests look for.
    const int32_t number = classifyProviderFailure(message, sqlState);
    QString description = plainMessage(message);
    if (description.isEmpty())
        description = vb::standardDescription(number);
    // The check for an empty secret is needed: QString::replace with an empty search text would
    // insert the asterisks around every character. The match is exact, including case.
    if (!secret.isEmpty())
        description.replace(secret, QStringLiteral("****"));
    return vb::Error(number, description, sourceName(backend));
}

// Goes by the description, since a deadlock has no number of its own here: its SQLSTATE 40001 and
// its wording match no test above and end as err::Unspecified. SQL Server has already rolled back
// the victim's transaction by then.
bool endsTransaction(const vb::Error& error)
{
    const QString& text = error.description();
    return text.contains(QLatin1String("deadlock victim"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("was deadlocked"), Qt::CaseInsensitive);
}

// A negative count means that none was reported. Zero passes, as it is a known result: the
// statement ran and changed no row.
void requireRowCount(const ResultSet& result, Raiser from)
{
    if (result.rowsAffected < 0)
        raise(from, err::Unspecified,
              QStringLiteral("The server did not report how many rows the statement changed (row counts are switched "
                             "off), so its outcome is unknown."));
}

} // namespace ado
