#pragma once
#include "defaults/engine/WorkingRecord.h"

#include <QString>

#include <functional>

namespace defaults {

// A value as VB's Format writes it with the patterns "0000" (digits 4) and "00" (digits 2): text
// that reads as a number (surrounding blanks, a sign, a decimal point, an exponent, &H) becomes
// a whole number, rounded half away from zero, with at least `digits` digits, zeros in front
// and the minus sign before them ("-5" gives "-0005"); any other text comes back unchanged.
QString FormatPattern(const QString& value, int digits);

// A composite expression with the tokens of the record's fields replaced. For each field with
// a value, in the record's order, every "@Field@0000", "@Field@00", "@Field@9999", "@Field@99"
// and "@Field@" (names in any letter case) is replaced in that order: the value with at least
// four or two digits, the value's last four or two characters so formatted, or the value as it
// is. Tokens of fields without a value stay as written. `replacing` is told each field before
// its tokens are replaced, for the trace.
using TokenTracer = std::function<void(const QString& field, const QString& value)>;
QString ExpandCompositeTokens(const QString& expression, const WorkingRecord& record, const TokenTracer& replacing = {});

} // namespace defaults
