/*
 * Gives a caught error the number, source and description that the client is to see, returning a
 * new error and leaving the caught one unchanged.
 */
#include "defaults/engine/CreationError.h"

namespace defaults {

namespace {
constexpr int32_t FacilityItf = static_cast<int32_t>(0x80040000u);
}

int32_t creationErrorNumber(int32_t caught)
{
    int32_t number = 0;
    // A caught 94 becomes 0x8004005E, or -2147221410 as a signed number.
    if (__builtin_add_overflow(caught, FacilityItf, &number))
        return caught;
    return number;
}

vb::Error creationError(const vb::Error& caught, const QString& currentField)
{
    QString description = caught.description();
    if (!currentField.isEmpty())
        description += QStringLiteral(" (") + currentField + QLatin1Char(')');
    return vb::Error(creationErrorNumber(caught.number()), description,
                     QStringLiteral("qdlDefaults.CreateRecord.") + caught.source());
}

} // namespace defaults
