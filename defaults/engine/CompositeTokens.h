#pragma once
#include "defaults/engine/WorkingRecord.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace defaults {

// A value as VB's Format writes it with the patterns "0000" (digits 4) and "00" (digits 2): text
// that reads as a number (surrounding blanks, a sign, a decimal point, an exponent, &H) becomes
// a whole number, rounded half away from zero, with at least `digits` digits, zeros in front
// and the minus sign before them ("-5" gives "-0005"); any other text comes back unchanged.
QString FormatPattern(const QString& value, int digits);

// A composite expression with the tokens of the given fields replaced. For each field with a
// value, in the order given, every "@Field@0000", "@Field@00", "@Field@9999", "@Field@99" and
// "@Field@" (names in any letter case) is replaced in that order: the value with at least four
// or two digits; that same formatted text cut to its last four or two characters (formatting
// comes first, so "-5" gives "05" for "99"); or the value as it is. Tokens of fields without a
// value stay as written. `replacing` is told each field before its tokens are replaced, for the
// trace. Values of any length are used whole.
using TokenTracer = std::function<void(const QString& field, const QString& value)>;
struct TokenValue {
    QString field;
    std::optional<QString> value;
};
QString ExpandCompositeTokens(const QString& expression, const std::vector<TokenValue>& values,
                              const TokenTracer& replacing = {});
// The same over the fields of a new record, in the record's order.
QString ExpandCompositeTokens(const QString& expression, const WorkingRecord& record,
                              const TokenTracer& replacing = {});

} // namespace defaults
