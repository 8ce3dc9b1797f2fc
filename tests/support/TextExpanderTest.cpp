/*
 * Runs the text expander against a resolver that answers from a table and records what it is
 * asked. The tests compare the final text, the questions put to the resolver and the length and
 * outcome of single tokens. Expansion works in passes over its own result, so a resolved value may
 * bring in new tokens and the same resolver is asked again. The last tests cover the ways out
 * other than a finished text: too many arguments, values that never settle and exceptions from the
 * resolver.
 */
#include "support/bnException.h"
#include "support/tReturningTextExpander.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace bn {
namespace {

// Resolves names from a table ("%NAME" entries stand for environment variables) and
// records every question. An unknown variable comes back as its own token text, as the
// system's expansion answers; other unknown names do not resolve.
class RecordingResolver : public iTokenResolver<std::string> {
public:
    explicit RecordingResolver(std::map<std::string, std::string> values) : m_Values(std::move(values)) { }

    // This and CanResolveToken give fixed answers; the values in these tests come from
    // ResolveToken alone.
    std::string GetResolvedToken(const std::string&, uint32_t, const std::string*, iCallContext*) override
    {
        return {};
    }
    bool CanResolveToken(const std::string&, uint32_t, const std::string*, iCallContext*) override { return false; }
    // Returning false leaves the token in the text as it was written, as with $Unknown(1).
    bool ResolveToken(const std::string& name, uint32_t count, const std::string* arguments, std::string& value,
                      iCallContext*) override
    {
        // Recorded before the outcome is known, so unresolved and raising names are listed too.
        // Two arguments a and b for SF read SF(a|b).
        std::string call = name + "(";
        for (uint32_t i = 0; i < count; ++i)
            call += (i ? "|" : "") + arguments[i];
        m_Calls.push_back(call + ")");
        // A token without arguments must arrive with a null pointer, not with a pointer to an
        // empty list.
        if (count == 0) {
            EXPECT_EQ(arguments, nullptr);
        }
        if (name == "Raise")
            throw "raised by the resolver";
        // An argument A is looked up as %A, which keeps variables apart from tokens of the same
        // name. An unset variable still counts as resolved, with its own token text as the value.
        if (name == "env") {
            const auto found = m_Values.find("%" + arguments[0]);
            value = found != m_Values.end() ? found->second : "%" + arguments[0] + "%";
            return true;
        }
        const auto found = m_Values.find(name);
        if (found == m_Values.end())
            return false;
        value = found->second;
        return true;
    }

    // Questions in the order asked, across all passes of an expansion.
    std::vector<std::string> m_Calls;

private:
    std::map<std::string, std::string> m_Values;
};

// The expander is new for each call, but the resolver is taken by reference so that the caller can
// read its recorded calls afterwards.
std::string expand(RecordingResolver& resolver, const std::string& text)
{
    tReturningTextExpander<std::string> expander(text);
    return expander.GetExpandedText(resolver, nullptr);
}

// Outer and Inner form a chain over three passes: $Outer() gives [$Inner()], then [%A%], then [a].
RecordingResolver standardResolver()
{
    return RecordingResolver({{"%TEMP", "T"},
                              {"%A", "a"},
                              {"%B", "b"},
                              {"Date", "D"},
                              {"SF", "F"},
                              {"my-token", "M"},
                              {"Outer", "[$Inner()]"},
                              {"Inner", "%A%"}});
}

TEST(TextExpander, TokensAndWhatTheResolverIsAsked)
{
    struct Case {
        const char* text;
        const char* expected;
        std::vector<std::string> calls;
    };
    // A dollar name without parentheses is a token only when it runs to the end of the text, so
    // "at $Date" resolves and "$Date and more" does not. Arguments end at the first closing
    // parenthesis: in $SF($CG(QuorUser)) the argument is $CG(QuorUser and the last parenthesis
    // stays as text. Empty arguments and leading spaces are passed on unchanged.
    const Case cases[] = {
        {"100%", "100%", {}},
        {"50% of 100%", "50% of 100%", {}},
        {"%%", "%%", {}},
        {"%%A%", "%a", {"env(A)"}},
        {"%TEMP%\\x", "T\\x", {"env(TEMP)"}},
        {"%A%%B%", "ab", {"env(A)", "env(B)"}},
        {"%PROGRAM FILES%", "%PROGRAM FILES%", {}},
        {"%A_1-b%", "%A_1-b%", {}},
        {"%CAF\u00c9%", "%CAF\u00c9%", {}},
        {"%UNSET%\\x", "%UNSET%\\x", {"env(UNSET)"}},
        {"on $Date() ok", "on D ok", {"Date()"}},
        {"at $Date", "at D", {"Date()"}},
        {"$Date and more", "$Date and more", {}},
        {"$Date\\x", "$Date\\x", {}},
        {"$SF(Temp", "$SF(Temp", {}},
        {"$SF(", "$SF(", {}},
        {"$SF(a,,b)", "F", {"SF(a||b)"}},
        {"$SF( Temp)\\x", "F\\x", {"SF( Temp)"}},
        {"$SF(,)", "F", {"SF(|)"}},
        {"$SF($CG(QuorUser))", "F)", {"SF($CG(QuorUser)"}},
        {"$(x)", "$(x)", {"(x)"}},
        {"x$", "x$", {"()"}},
        {"$Da.te(x)", "$Da.te(x)", {}},
        {"$my-token(1)", "M", {"my-token(1)"}},
        {"$Unknown(1) $Date()", "$Unknown(1) D", {"Unknown(1)", "Date()"}},
        {"$$Date", "$D", {"Date()"}},
        // Values are expanded by later passes until a pass resolves nothing.
        {"$Outer()", "[a]", {"Outer()", "Inner()", "env(A)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingResolver resolver = standardResolver();
        EXPECT_EQ(expand(resolver, c.text), c.expected);
        // Each pass asks again; the first pass's questions are what the syntax decides.
        const std::vector<std::string> firstPass(
            resolver.m_Calls.begin(),
            resolver.m_Calls.begin() + static_cast<std::ptrdiff_t>(std::min(resolver.m_Calls.size(), c.calls.size())));
        // The smaller of the two sizes keeps the iterators in range. If fewer calls were recorded
        // than expected, the vectors differ in length and the check still fails.
        EXPECT_EQ(firstPass, c.calls);
    }
}

TEST(TextExpander, ConsumedLengths)
{
    // The position is the index of the percent or dollar sign, and the consumed length counts from
    // there, sign included.
    struct Case {
        const char* text;
        size_t position;
        bool dollar;
        size_t consumed;
        bool resolved;
    };
    // A name that breaks off is consumed up to the bad character: $Da te gives 3, for $Da. A
    // missing closing parenthesis consumes only the sign, so $Date( gives 1 and the rest is read
    // as text. $(x) is consumed whole, 4 characters, although nothing resolves it.
    const Case cases[] = {
        {"%", 0, false, 1, false},       {"%%", 0, false, 1, false},     {"a%b", 1, false, 1, false},
        {"%AB CD%", 0, false, 3, false}, {"%A%", 0, false, 3, true},     {"%TEMP%x", 0, false, 6, true},
        {"$", 0, true, 1, false},        {"$Date", 0, true, 5, true},    {"$Da te", 0, true, 3, false},
        {"$Date(", 0, true, 1, false},   {"$Date()x", 0, true, 7, true}, {"$SF(a,b)x", 0, true, 8, true},
        {"$SF(a,b", 0, true, 1, false},  {"$(x)", 0, true, 4, false},    {"x $.x(1)", 2, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingResolver resolver = standardResolver();
        // The base class takes the text with each call, so single tokens can be tried without
        // running any passes.
        tTextExpanderBase<std::string> expander;
        const auto token = c.dollar ? expander.ExpandDollarToken(c.text, c.position, resolver, nullptr)
                                    : expander.ExpandPercentToken(c.text, c.position, resolver, nullptr);
        EXPECT_EQ(token.Consumed, c.consumed);
        EXPECT_EQ(token.Resolved, c.resolved);
    }
}

TEST(TextExpander, NameCharactersAreAsciiOnly)
{
    // A starting value that no check below expects, so a match proves that the index was written.
    size_t bad = 99;
    EXPECT_TRUE(tTextExpanderBase<std::string>::IsValidEnvVarName("Ab_9", bad));
    // The hyphen is allowed in token names but not in variable names; in Ab-9 it stands at index
    // 2.
    EXPECT_FALSE(tTextExpanderBase<std::string>::IsValidEnvVarName("Ab-9", bad));
    EXPECT_EQ(bad, 2u);
    EXPECT_TRUE(tTextExpanderBase<std::string>::IsValidTokenName("Ab-9_", bad));
    EXPECT_FALSE(tTextExpanderBase<std::string>::IsValidTokenName("x\u00e9", bad));
    EXPECT_EQ(bad, 1u);
}

TEST(TextExpander, TwentyArgumentsFitAndMoreRaise)
{
    RecordingResolver resolver = standardResolver();
    // Left without its closing parenthesis, so that the same text can be closed at 20 arguments or
    // extended to 21.
    std::string twenty = "$SF(1";
    for (int i = 2; i <= 20; ++i)
        twenty += "," + std::to_string(i);
    EXPECT_EQ(expand(resolver, twenty + ")"), "F");
    EXPECT_THROW(expand(resolver, twenty + ",21)"), bnSimpleError);
}

TEST(TextExpander, ExpansionAlwaysEnds)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> values;
        const char* text;
    };
    // The values fail to settle in different ways: the first doubles its tokens with each pass,
    // the second swaps A and B at a constant length, and the third grows by one x per pass.
    const Case cases[] = {
        {"a value holding its own token twice", {{"X", "$X()$X()"}}, "$X()"},
        {"two tokens naming each other", {{"A", "$B()"}, {"B", "$A()"}}, "$A()"},
        {"a value holding its own token", {{"X", "x$X()"}}, "$X()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingResolver resolver(c.values);
        try {
            expand(resolver, c.text);
            ADD_FAILURE() << "nothing raised";
        } catch (const bnSimpleError& e) {
            EXPECT_TRUE(std::string(e.what()).find("Token expansion") == 0) << e.what();
        }
        // Bounds the work done before the error. With doubling, passes ask 1, 2, 4 and so on, so
        // sixteen full passes make 65535 questions and a seventeenth would go over the limit.
        EXPECT_LE(resolver.m_Calls.size(), 70000u);
    }
}

TEST(TextExpander, ResolverFailuresLeaveTheExpansion)
{
    RecordingResolver resolver = standardResolver();
    // The expander must let a foreign exception through with its type unchanged, even after an
    // earlier token has resolved.
    EXPECT_THROW(expand(resolver, "%A% $Raise()"), const char*);
}

} // namespace
} // namespace bn
