/*
 * Runs one text through an expander and a resolver that live for this call, handing the resolver
 * the context's address.
 */
#include "support/ContextTokenExpansion.h"

#include "support/tDefaultTokenResolver.h"
#include "support/tReturningTextExpander.h"

namespace bn {

std::string ExpandContextTokens(const std::string& text, iCallContext& context)
{
    tReturningTextExpander<std::string> expander(text);
    tDefaultTokenResolver<std::string> resolver;
    return expander.GetExpandedText(resolver, &context);
}

} // namespace bn
