/*
 * Runs single expansion passes, feeding the result of one to the next, until a pass resolves
 * nothing; the text that pass started from is the answer.
 */
#include "support/tReturningTextExpander.h"

#include "support/SimpleError.h"

namespace bn {

namespace {
constexpr const char* kTooManyPassesSite = "{F3975A11-5998-40E6-92F8-35F6986DB61D}";
} // namespace

std::string tReturningTextExpander<std::string>::GetExpandedText(iTokenResolver<std::string>& resolver,
                                                                 iCallContext* context)
{
    std::string text = m_Source;
    for (int pass = 0;; ++pass) {
        bool resolved = false;
        std::string next = ExpandOnePass(text, resolver, context, resolved);
        if (!resolved)
            return text;
        // The last permitted pass may only confirm that nothing is left: 31 resolving passes can
        // still succeed, while a 32nd that resolves a token raises.
        if (pass + 1 == kMaxPasses)
            ThrowSimpleError("Token expansion did not end after " + std::to_string(kMaxPasses) + " passes",
                             kTooManyPassesSite);
        text = std::move(next);
    }
}

} // namespace bn
