#pragma once
// The token syntax of the text expander and one pass over a text.
//   dollar token    "$" name, optionally "(" arguments separated by "," ")"; a token
//                   without arguments is recognised only at the very end of the text or
//                   written with empty brackets ("$Date()").
//   percent token   "%" environment variable name "%", resolved as the token "env" with
//                   the name as its one argument.
// Arguments are taken literally: the first ")" ends the list, nothing is trimmed or nested,
// empty pieces count. A token that does not resolve stays as written, character for
// character. A value equal to its token's own text counts as not resolved, so a pass that
// only finds such values changes nothing and the passes end.
#include "support/iTokenResolver.h"

#include <string>
#include <string_view>
#include <vector>

namespace bn {

template <class S>
class tTextExpanderBase;

template <>
class tTextExpanderBase<std::string> {
public:
    static constexpr uint32_t kMaxArguments = 20;
    // A pass that would make a text longer than this raises.
    static constexpr size_t kMaxTextLength = 64 * 1024;

    // What one token consumed (at least 1 character) and, when it resolved, its value.
    struct tToken {
        size_t Consumed = 1;
        bool Resolved = false;
        std::string Value;
    };

    tTextExpanderBase();

    // The text after one pass; `resolvedAny` tells whether a token was resolved. Raises
    // bnSimpleError when the output grows beyond kMaxTextLength.
    std::string ExpandOnePass(const std::string& text, iTokenResolver<std::string>& resolver, iCallContext* context,
                              bool& resolvedAny);
    // The token at `position` (a "%" or a "$").
    tToken ExpandPercentToken(const std::string& text, size_t position, iTokenResolver<std::string>& resolver,
                              iCallContext* context);
    tToken ExpandDollarToken(const std::string& text, size_t position, iTokenResolver<std::string>& resolver,
                             iCallContext* context);
    // The argument list from `position` (after the "("); `consumed` counts the introducer and
    // the name. More than kMaxArguments arguments raise bnSimpleError.
    virtual tToken ResolveWithArguments(const std::string& text, size_t position, const std::string& name,
                                        size_t consumed, iTokenResolver<std::string>& resolver, iCallContext* context);

    // True when every character is allowed (ASCII letters, digits, "_"; token names also
    // "-"); otherwise false and `badIndex` is the first one that is not.
    static bool IsValidEnvVarName(const std::string& name, size_t& badIndex);
    static bool IsValidTokenName(const std::string& name, size_t& badIndex);

protected:
    // The first `what` at or after `from` in `text`. Within a pass the searches for each
    // delimiter go on from where the last one ended, so a pass reads its text once for each
    // of them however many tokens it holds.
    size_t Find(const std::string& text, const std::string_view what, size_t from);

    std::string m_Introducer;
    char m_VariableDelimiter;
    char m_ArgumentsOpen;
    char m_ArgumentsClose;
    char m_ArgumentSeparator;

private:
    // What the searches of the pass under way found: where each search started and what it
    // found (npos: nothing to the end).
    struct tFound {
        std::string What;
        size_t From = std::string::npos;
        size_t At = std::string::npos;
    };
    const std::string* m_PassText = nullptr;
    std::vector<tFound> m_Found;
};

} // namespace bn
