#pragma once
#include "platform/com/Object.h"
#include "platform/vb/Date.h"
#include "platform/vb/Variant.h"

namespace TNCommon362 {

// Conversions between decimal hours, hours-and-minutes numbers (5.45 is 5 hours 45 minutes),
// date-time values, financial years and working-day counts. Every result is built as text and
// read back as a number, as the programs that use these values compare them. No state.
class MathFunctions : public com::Object {
public:
    // Decimal hours to hours and minutes: 1.25 gives 1.15. Raises 6 when the whole hours do
    // not fit 16 bits and 13 for a negative value with a fraction (its text is not a number).
    double mathDoubleToTime(double dblTime) const;

    // The time of day as decimal hours to four decimals: 09:01 gives 9.0167.
    double mathTimeToDouble(const vb::Date& dtmTime) const;

    // Whole hours since day zero and the minutes, as hours and minutes: 31/12/1899 02:30 gives
    // 26.3. Raises 6 from 32,768 hours on (26/09/1903 08:00).
    double mathMultipleHours(const vb::Date& dtmTime) const;

    // "2001/2002" for a date from April 2001 to March 2002; today's year when pDate is
    // Missing; Empty is day zero ("1899/1900"). Anything that is not a date gives "".
    vb::Variant mathFinancialYear(const vb::Variant& pDate = vb::Variant::missing()) const;

    // Working days (Monday to Friday) from BegDate to EndDate, both counted, as a 16-bit
    // Integer; 0 when BegDate is later. A BegDate on a weekend moves to the Monday after and an
    // EndDate on a weekend to the Friday before, written back into the caller's variables.
    // Raises 94 for Null, 13 for a non-date, 6 when the count does not fit 16 bits.
    vb::Variant mathDateDiffW(vb::Variant& BegDate, vb::Variant& EndDate) const;

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("MathFunctions"); }
};

} // namespace TNCommon362
