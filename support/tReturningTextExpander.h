#pragma once
// Expands a text completely: passes repeat while a pass resolves a token, so values that
// hold tokens (a configured folder such as "$SF(ProgramFiles)\Quorvane") are expanded in
// turn. Expansion always ends: a value equal to its token's text is not counted, and more
// than kMaxPasses passes raise bnSimpleError, as does a text that outgrows kMaxTextLength.
#include "support/tTextExpanderBase.h"

namespace bn {

template <class S>
class tReturningTextExpander;

template <>
class tReturningTextExpander<std::string> : public tTextExpanderBase<std::string> {
public:
    static constexpr int kMaxPasses = 32;

    explicit tReturningTextExpander(std::string source) : m_Source(std::move(source)) { }

    // The fully expanded text. Exceptions of the resolver pass through; nothing partial is kept.
    std::string GetExpandedText(iTokenResolver<std::string>& resolver, iCallContext* context);

private:
    std::string m_Source;
};

} // namespace bn
