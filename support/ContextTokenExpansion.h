#pragma once
// The token expansion behind the default call context's ExpandText and ExpandTextBuf.
#include "support/iCallContext.h"

#include <string>

namespace bn {

// The text with its tokens expanded for `context`, which the token resolver reaches again
// for user tokens, configuration groups and special folders. Failures of the expansion
// (bad tokens, token arguments) pass through unchanged.
std::string ExpandContextTokens(const std::string& text, iCallContext& context);

} // namespace bn
