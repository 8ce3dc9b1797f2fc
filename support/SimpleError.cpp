/*
 * Throws a bnSimpleError with an empty error code, adding a GUID parsed from the site text unless
 * that is null.
 */
#include "support/SimpleError.h"

#include "support/GuidFromText.h"
#include "support/bnException.h"

namespace bn {

void ThrowSimpleError(const std::string& text, const char* site)
{
    if (!site)
        throw bnSimpleError(text.c_str(), tErrorCode());
    GUID guid{};
    GuidFromText(site, guid);
    throw bnSimpleError(text.c_str(), &guid, tErrorCode());
}

} // namespace bn
