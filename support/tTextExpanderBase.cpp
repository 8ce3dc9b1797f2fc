/*
 * Expands the "$" and "%" tokens of a text in one pass from left to right. ExpandOnePass jumps to
 * the nearer of the two signs, copies the plain text before it and lets ExpandDollarToken or
 * ExpandPercentToken find the token's end and ask the resolver for a value. Each reports how many
 * characters it consumed, and the pass goes on right behind them. Values go straight to the output
 * and are not scanned again, so tokens inside a value need another pass. The search memory behind
 * Find belongs to the object, which therefore serves one pass at a time.
 */
#include "support/tTextExpanderBase.h"

#include "support/SimpleError.h"

#include <algorithm>

namespace bn {

namespace {

constexpr const char* kTooLongSite = "{833C80A4-BECF-4352-B7A0-58D271FA3F59}";
constexpr const char* kTooManyArgumentsSite = "{257B90E4-8A9C-4930-B865-0A8E119B2B7C}";

// Spelled out as ranges so that the locale has no say and the bytes of multi-byte UTF-8 characters
// are refused.
bool isAsciiAlphanumeric(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// An empty name passes and leaves `badIndex` untouched, so a caller that needs a non-empty name
// tests for that itself, as ExpandPercentToken does.
bool validName(std::string_view name, size_t& badIndex, bool allowHyphen)
{
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (!isAsciiAlphanumeric(c) && c != '_' && !(allowHyphen && c == '-')) {
            badIndex = i;
            return false;
        }
    }
    return true;
}

tTextExpanderBase<std::string>::tToken resolve(iTokenResolver<std::string>& resolver, iCallContext* context,
                                               const std::string& name, uint32_t count, const std::string* arguments,
                                               size_t consumed)
{
    tTextExpanderBase<std::string>::tToken token;
    token.Consumed = consumed;
    token.Resolved = resolver.ResolveToken(name, count, count ? arguments : nullptr, token.Value, context);
    return token;
}

// A token left as written: the pass copies `consumed` characters and goes on behind them. Zero
// would keep the pass at the same place for ever.
tTextExpanderBase<std::string>::tToken copied(size_t consumed)
{
    tTextExpanderBase<std::string>::tToken token;
    token.Consumed = consumed;
    return token;
}

} // namespace

tTextExpanderBase<std::string>::tTextExpanderBase()
    : m_Introducer("$"),
      m_VariableDelimiter('%'),
      m_ArgumentsOpen('('),
      m_ArgumentsClose(')'),
      m_ArgumentSeparator(',')
{
}

size_t tTextExpanderBase<std::string>::Find(const std::string& text, const std::string_view what, size_t from)
{
    // The pass's text is recognised by its address, so it must not change while the pass runs. Any
    // other string gets a plain search.
    if (m_PassText != &text)
        return text.find(what, from);
    auto found = std::find_if(m_Found.begin(), m_Found.end(), [&](const tFound& f) { return f.What == what; });
    if (found == m_Found.end())
        found = m_Found.insert(m_Found.end(), tFound{std::string(what)});
    // The last search's answer holds when it started no later and found nothing before `from`.
    if (found->From != std::string::npos && found->From <= from
        && (found->At == std::string::npos || found->At >= from))
        return found->At;
    // In "a%b%$c" the search for "$" from 0 finds 4, and that answer still serves when the pass
    // reaches 4. The "%" found at 1 lies before 2, where the search for the closing sign starts,
    // so that one is searched anew.
    found->From = from;
    found->At = text.find(what, from);
    return found->At;
}

std::string tTextExpanderBase<std::string>::ExpandOnePass(const std::string& text,
                                                          iTokenResolver<std::string>& resolver, iCallContext* context,
                                                          bool& resolvedAny)
{
    // The searches remember what they found in this text until the pass ends.
    struct tPass {
        tTextExpanderBase& Expander;
        tPass(tTextExpanderBase& expander, const std::string& text) : Expander(expander)
        {
            Expander.m_PassText = &text;
            Expander.m_Found.clear();
        }
        // Runs on a raise too, so a later text at the same address cannot be answered from this
        // pass's positions.
        ~tPass() { Expander.m_PassText = nullptr; }
    } pass(*this, text);

    resolvedAny = false;
    std::string output;
    size_t position = 0;
    while (position < text.size()) {
        const size_t dollar = Find(text, m_Introducer, position);
        const size_t percent = Find(text, std::string_view(&m_VariableDelimiter, 1), position);
        // npos is the largest size_t, so the minimum is npos only when neither sign is left.
        const size_t at = std::min(dollar, percent);
        if (at == std::string::npos) {
            output.append(text, position, std::string::npos);
            break;
        }
        output.append(text, position, at - position);
        const tToken token = at == percent ? ExpandPercentToken(text, at, resolver, context)
                                           : ExpandDollarToken(text, at, resolver, context);
        // A value equal to the token's text changes nothing; counting it as resolved would
        // repeat the passes for ever.
        if (token.Resolved && text.compare(at, token.Consumed, token.Value) != 0) {
            output += token.Value;
            resolvedAny = true;
        } else {
            output.append(text, at, token.Consumed);
        }
        if (output.size() > kMaxTextLength)
            ThrowSimpleError("Token expansion made a text longer than " + std::to_string(kMaxTextLength)
                                 + " characters",
                             kTooLongSite);
        position = at + token.Consumed;
    }
    return output;
}

tTextExpanderBase<std::string>::tToken
tTextExpanderBase<std::string>::ExpandPercentToken(const std::string& text, size_t position,
                                                   iTokenResolver<std::string>& resolver, iCallContext* context)
{
    const size_t close = Find(text, std::string_view(&m_VariableDelimiter, 1), position + 1);
    if (close == std::string::npos)
        return copied(1);
    const std::string name = text.substr(position + 1, close - position - 1);
    // For "%%" only the first sign is copied, because the second may open a token: in "%%A%" the
    // part "%A%" is still resolved.
    if (name.empty())
        return copied(1);
    // The opening sign and the valid characters before the bad one are copied, and the pass
    // resumes at the bad one. In "5% of $Name() 6%" the name would be " of $Name() 6", bad at 0,
    // so one character is consumed and "$Name()" is still found.
    size_t bad = 0;
    if (!IsValidEnvVarName(name, bad))
        return copied(bad + 1);
    return resolve(resolver, context, "env", 1, &name, name.size() + 2);
}

tTextExpanderBase<std::string>::tToken
tTextExpanderBase<std::string>::ExpandDollarToken(const std::string& text, size_t position,
                                                  iTokenResolver<std::string>& resolver, iCallContext* context)
{
    const size_t introducer = m_Introducer.size();
    const size_t start = position + introducer;
    std::string_view name;
    size_t open = std::string::npos;
    if (start < text.size()) {
        // The nearest "(" may belong to a later token. In "$User and $Date()" the name reads "User
        // and $Date", which fails at the space, so "$User" is copied and "$Date()" gets its own
        // turn. Without any "(" the name runs to the end of the text.
        open = Find(text, std::string_view(&m_ArgumentsOpen, 1), start);
        if (open == std::string::npos)
            name = std::string_view(text).substr(start);
        else if (open == text.size() - 1)
            return copied(introducer);
        else
            name = std::string_view(text).substr(start, open - start);
    }
    // Checked where it stands: the name is copied only when it is one.
    size_t bad = 0;
    if (!validName(name, bad, true))
        return copied(introducer + bad);
    // Covers the introducer and the name only; ResolveWithArguments adds the brackets and the
    // list.
    const size_t consumed = name.size() + introducer;
    if (open == std::string::npos)
        return resolve(resolver, context, std::string(name), 0, nullptr, consumed);
    return ResolveWithArguments(text, open + 1, std::string(name), consumed, resolver, context);
}

tTextExpanderBase<std::string>::tToken
tTextExpanderBase<std::string>::ResolveWithArguments(const std::string& text, size_t position, const std::string& name,
                                                     size_t consumed, iTokenResolver<std::string>& resolver,
                                                     iCallContext* context)
{
    // Without a closing bracket only the introducer is copied, so the rest is scanned again and
    // tokens in it are still found.
    const size_t close = Find(text, std::string_view(&m_ArgumentsClose, 1), position);
    if (close == std::string::npos)
        return copied(m_Introducer.size());
    const std::string list = text.substr(position, close - position);
    // The 2 stands for the brackets. "$F(a,,b)" comes in with 2 consumed, the list adds 4, and the
    // total is 8.
    consumed += list.size() + 2;

    std::string arguments[kMaxArguments];
    uint32_t count = 0;
    // Empty brackets mean no arguments, not one empty argument; the resolver then gets a null
    // pointer.
    if (!list.empty()) {
        size_t from = 0;
        for (;;) {
            // Tested before the store: the twentieth argument still fits, and a twenty-first
            // raises instead of writing past the array.
            if (count == kMaxArguments)
                ThrowSimpleError("Token ( " + name + " ) has more than " + std::to_string(kMaxArguments) + " arguments",
                                 kTooManyArgumentsSite);
            const size_t comma = list.find(m_ArgumentSeparator, from);
            arguments[count++] = list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
    }
    return resolve(resolver, context, name, count, arguments, consumed);
}

bool tTextExpanderBase<std::string>::IsValidEnvVarName(const std::string& name, size_t& badIndex)
{
    return validName(name, badIndex, false);
}

bool tTextExpanderBase<std::string>::IsValidTokenName(const std::string& name, size_t& badIndex)
{
    return validName(name, badIndex, true);
}

} // namespace bn
