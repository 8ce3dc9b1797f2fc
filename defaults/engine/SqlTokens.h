#pragma once
#include "defaults/engine/WorkingRecord.h"

#include "platform/vb/Variant.h"

#include <QString>

#include <vector>

namespace ado {
class Dialect;
}

namespace defaults {

// An SQL-expression default ready to run: the statement and the values of its ? marks.
struct SqlWithParameters {
    QString sql;
    std::vector<vb::Variant> parameters;
};

// The field tokens ("@Field@", any letter case) of an SQL-expression default replaced by the
// values of the record's fields, so that no value can change what the statement does:
//   - inside a quoted literal ('...@Ref@...') by the value with each single quote doubled;
//   - anywhere else by a ? mark bound to the value: as a number when the value reads as one
//     (a Long when whole and in range, else a Double), as the pasted text was a number, and
//     as text otherwise;
//   - in comments and delimited identifiers ("...", [...], and `...` on SQLite) not at all,
//     since a value can become neither.
// The statement is read once from left to right, so a value is never searched for tokens, and
// through the data layer's lexer with the server's own rules (block comments nest on SQL
// Server, not on SQLite; a lone carriage return ends a line comment on SQL Server only), so a
// token counts as code, literal or comment exactly as the server will read it.
// Tokens of fields without a value stay as written.
SqlWithParameters SubstituteSqlTokens(const QString& statement, const WorkingRecord& record,
                                      const ado::Dialect& dialect);

} // namespace defaults
