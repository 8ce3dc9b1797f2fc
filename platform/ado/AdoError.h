#pragma once
#include "platform/vb/Error.h"

#include <QString>

#include <cstdint>

class QSqlError;

namespace ado {

// Error numbers as ADO and its providers report them. ADO's own errors are plain numbers; the
// provider's database failures keep their negative HRESULTs.
namespace err {
constexpr int32_t ArgumentsWrong = 3001; // arguments of the wrong type, out of range or in conflict
constexpr int32_t NoCurrentRecord = 3021; // BOF or EOF, or the current record was deleted
constexpr int32_t ItemNotFound = 3265; // no item of that name or ordinal in the collection
constexpr int32_t ObjectClosed = 3704; // operation not allowed when the object is closed
constexpr int32_t ConnectionUnusable = 3709; // the connection cannot be used for this operation
constexpr int32_t ObjectOpen = 3705; // operation not allowed when the object is open

constexpr int32_t Unspecified = static_cast<int32_t>(0x80004005u);
constexpr int32_t ErrorsInCommand = static_cast<int32_t>(0x80040E14u); // syntax or general failure
constexpr int32_t NoSuchTable = static_cast<int32_t>(0x80040E37u); // table or view missing
constexpr int32_t CantConvertValue = static_cast<int32_t>(0x80040E07u); // conversion failed
constexpr int32_t DataOverflow = static_cast<int32_t>(0x80040E57u); // too long, or out of range
constexpr int32_t IntegrityViolation = static_cast<int32_t>(0x80040E2Fu);
constexpr int32_t RowChanged = static_cast<int32_t>(0x80040E38u); // optimistic update lost a race
constexpr int32_t TransactionExists = static_cast<int32_t>(0x8004D013u); // nested BeginTrans
constexpr int32_t NoTransaction = static_cast<int32_t>(0x8004D00Eu); // commit or rollback without one
constexpr int32_t ParameterMissing = static_cast<int32_t>(0x80040E10u); // fewer values than ? marks
} // namespace err

// Who raised an error, as the error's source names it: one of ADO's own objects ("ADODB.
// Recordset"), or the backend whose database failed. The ODBC backend answers as ADO's ODBC
// provider did, which clients may look for; the SQLite backend never carries another
// provider's name.
enum class Raiser { Connection, Recordset, Fields, Field, Command, Sqlite, Odbc };
const QString& sourceName(Raiser raiser);

// Raises one of ADO's own errors with its standard text, or with the description given.
[[noreturn]] void raise(Raiser from, int32_t number);
[[noreturn]] void raise(Raiser from, int32_t number, const QString& description);

// The provider error for a failure the database of `backend` reported, with the SQLSTATE when
// the backend gives one. The description is the database's message; `secret`, when not empty,
// is blanked out of it so that a password never travels in an error text.
vb::Error providerError(Raiser backend, const QSqlError& error, const QString& sqlState = {},
                        const QString& secret = {});
// The same for a database message read from the database itself.
vb::Error providerError(Raiser backend, const QString& message, const QString& sqlState = {},
                        const QString& secret = {});

// Whether a failure made the server roll back the transaction it happened in, as SQL Server
// rolls back a deadlock's victim (its error 1205).
bool endsTransaction(const vb::Error& error);

// Raises an error when a statement that changes rows did not say how many it changed (-1, as
// every count is under SET NOCOUNT ON): the outcomes that depend on the count are unknown.
struct ResultSet;
void requireRowCount(const ResultSet& result, Raiser from);

// The provider HRESULT for a database message and SQLSTATE (empty when the backend has none).
int32_t classifyProviderFailure(const QString& message, const QString& sqlState);

} // namespace ado
