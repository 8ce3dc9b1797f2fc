#include "support/ContextTokenExpansion.h"

namespace bn {

// No token resolver is linked into the library yet: every text comes back as it was.
std::string ExpandContextTokens(const std::string& text, iCallContext&)
{
    return text;
}

} // namespace bn
