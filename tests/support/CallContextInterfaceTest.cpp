// The call-context interface on its own: every operation's default, in its place. The
// context object is shared by separately built modules, so the order is part of the contract.
#include "TestObjects.h"

#include "support/ComPtr.h"
#include "support/UnkImpl.h"
#include "support/iCallContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using namespace bn;
using bn::test::thrownText;

namespace {

// The operations' names in the interface's order (reserved places as "Reserved<index>"),
// read from the same list that declares them.
#define BN_CC_NAME_UNKNOWN(name) #name,
// The two adjacent literals join into one, so index 67 becomes "Reserved67". The trailing comma in
// these macros turns the expanded list into array elements.
#define BN_CC_NAME_RESERVED(index) "Reserved" #index,
// The variadic part swallows the parameters that an operation's entry carries after its name, so
// entries of differing length can share this macro.
#define BN_CC_NAME_OF(type, name, ...) #name,
// An element's index is the operation's place in the interface. The three IUnknown methods take 0
// to 2, so the first reserved place is 3 and Op4 sits at 4. The last five macro arguments are the
// same because only the name matters here, whatever kind of operation the list declares.
constexpr const char* kCallContextOperationNames[] = {
    BN_ICALLCONTEXT_OPERATIONS(BN_CC_NAME_UNKNOWN, BN_CC_NAME_RESERVED, BN_CC_NAME_OF, BN_CC_NAME_OF, BN_CC_NAME_OF,
                               BN_CC_NAME_OF, BN_CC_NAME_OF)};

// A context that overrides nothing.
class BareContext : public tOneInterfaceUnkImpl<iCallContext, iCallContext> { };

// What an operation does when called with zero arguments.
struct Outcome {
    std::string thrown; // "" when it returns
    std::optional<int64_t> value; // numeric results
};

// The text is compared in full with what thrownText reports, so letter case and every brace count.
Outcome Throws(const char* text)
{
    return {text, std::nullopt};
}
// The index is the number in the reserved name, not the place in the interface: Reserved67 stands
// at place 119 and its text ends in "Index =67" and a newline. The two blanks before "Index" are
// part of the expected text.
Outcome Reserved(int index)
{
    return {"ReservedCall made  Index =" + std::to_string(index) + "\n", std::nullopt};
}
// Here too the number is independent of the place: Op82 is expected to report 256. Unlike the
// reserved text, this one has a single blank before "Index".
Outcome Raise(int index)
{
    return {"CallRaise made Index =" + std::to_string(index) + "\n", std::nullopt};
}
// The value is held as int64_t whatever the operation's own type, so byte, 32-bit and 64-bit
// results and HRESULTs such as E_FAIL fit in one table column.
Outcome Returns(int64_t value)
{
    return {"", value};
}
// For operations that return without a number, either because they return void or because the
// result is not arithmetic, as with OverrideObject. The empty value also makes sure that no number
// was recorded.
Outcome Nothing()
{
    return {"", std::nullopt};
}

using Call = std::function<std::optional<int64_t>(iCallContext&)>;

// Calls the operation with value-initialised arguments; numeric results come back.
template <class R, class... A>
Call zeroArguments(R (iCallContext::*operation)(A...))
{
    // The result and parameter types are deduced from the member pointer, which the lambda keeps
    // by value. A call through a pointer to a virtual method still dispatches virtually, so an
    // override in the context passed in would be the one that runs.
    return [operation](iCallContext& context) -> std::optional<int64_t> {
        // The choice has to be made at compile time, as a void result could not be cast to int64_t
        // even in a branch that is never taken.
        if constexpr (std::is_arithmetic_v<R>) {
            // References and const are stripped because a reference cannot be value-initialised.
            // Pointers become null and numbers 0, and the temporaries live until the call has
            // finished.
            return static_cast<int64_t>((context.*operation)(std::remove_cvref_t<A>{}...));
        } else {
            (context.*operation)(std::remove_cvref_t<A>{}...);
            return std::nullopt;
        }
    };
}

// One expected default: the zero-based place in the interface, the name found there, a ready-made
// call with zero arguments, and what that call must do.
struct Row {
    int order;
    const char* name;
    Call call;
    Outcome outcome;
};

// The name is written once and used both as text and as the member to call, so the two cannot
// drift apart. It works only for operations that are not overloaded, since the address of an
// overloaded one could not be deduced.
#define ROW(order, name, outcome)                                                                                      \
    Row                                                                                                                \
    {                                                                                                                  \
        order, #name, zeroArguments(&iCallContext::name), outcome                                                      \
    }

// Built on first use and kept for the rest of the program, which is why a reference can be handed
// out.
const std::vector<Row>& defaultTable()
{
    // Rows must stay in interface order without gaps, starting at 3. The numbers inside the
    // outcomes follow no such rule: reserved indexes go from 78 at place 130 to 80 at place 131,
    // and MessageBox, DebugOutput and Op96 raise 268, 270 and 269. Take each from the operation
    // itself, not from its neighbours.
    static const std::vector<Row> rows = {
        ROW(3, Reserved0, Reserved(0)),
        ROW(4, Op4, Returns(0)),
        ROW(5, Op5, Returns(1)),
        ROW(6, LogW, Nothing()),
        ROW(7, Log, Nothing()),
        ROW(8, OverrideInt32, Returns(0)),
        ROW(9, OverrideByte, Returns(0)),
        ROW(10, OverrideObject, Nothing()),
        ROW(11, OverrideInt64, Returns(0)),
        ROW(12, Op12, Throws("{90CDD980-5854-11d2-BA44-121A64000000}")),
        ROW(13, Op13, Throws("{90CDD981-5854-11d2-BA44-121A64000000}")),
        ROW(14, Op14, Throws("{90CDD982-5854-11d2-BA44-121A64000000}")),
        ROW(15, Op15, Throws("{90CDD983-5854-11d2-BA44-121A64000000}")),
        ROW(16, Op16, Throws("{987301B2-BA86-11d2-ACEE-283D20524153}")),
        ROW(17, CreateObject, Throws("{58C72622-BA87-11d2-ACEE-283D20524153}")),
        ROW(18, Op18, Throws("{567C7FA2-BA88-11d2-ACEE-283D20524153}")),
        ROW(19, Op19, Throws("{8553239F-4BAC-11d2-BA2F-364596000000}")),
        ROW(20, ExpandTextBuf, Returns(0)),
        ROW(21, ExpandTextBufW, Returns(0)),
        ROW(22, GetRegStrValue, Nothing()),
        ROW(23, GetRegStrValueW, Nothing()),
        ROW(24, GetRegDWordValue, Returns(0)),
        ROW(25, GetRegDWordValueW, Returns(0)),
        ROW(26, Op26, Returns(0)),
        ROW(27, Op27, Nothing()),
        ROW(28, Op28, Nothing()),
        ROW(29, Op29, Throws("{195D8FB2-B9C2-11d2-A93B-704820524153}")),
        ROW(30, Op30, Throws("{248BA5E2-B9C2-11d2-A93B-704820524153}")),
        ROW(31, Op31, Throws("{59F28562-BA86-11d2-ACEE-283D20524153}")),
        ROW(32, Op32, Throws("{242AAF82-BA87-11d2-ACEE-283D20524153}")),
        ROW(33, Op33, Throws("{58C72623-BA87-11d2-ACEE-283D20524153}")),
        ROW(34, Op34, Throws("{D4D21C10-E038-11d2-B1D8-C6945E000000}")),
        ROW(35, Op35, Throws("{DE884A20-E038-11d2-B1D8-C6945E000000}")),
        ROW(36, SetStrConfigVal, Throws("{B44EADC0-E038-11d2-B1D8-C6945E000000}")),
        ROW(37, SetInt32ConfigVal, Throws("{C1768F00-E038-11d2-B1D8-C6945E000000}")),
        ROW(38, ExpandText, Throws("{265D7540-E06A-11d2-B1D8-C6945E000000}")),
        ROW(39, ExpandTokensText, Throws("{265D7541-E06A-11d2-B1D8-C6945E000000}")),
        ROW(40, ExpandConfigText, Throws("{265D7542-E06A-11d2-B1D8-C6945E000000}")),
        ROW(41, Op41, Throws("{64788250-DC5E-11d2-B1C4-0050040E255A}")),
        ROW(42, Op42, Throws("{6DA6B0B0-DC5E-11d2-B1C4-0050040E255A}")),
        ROW(43, Op43, Throws("{CDB7F0D0-DC61-11d2-B1C4-0050040E255A}")),
        ROW(44, Op44, Throws("{DA023FE1-DC61-11d2-B1C4-0050040E255A}")),
        ROW(45, Op45, Throws("{CA81F770-DC62-11d2-B1C4-0050040E255A}")),
        ROW(46, Op46, Throws("{28B21260-DD19-11d2-B1C8-0050040E255A}")),
        ROW(47, Op47, Throws("{BC804B40-DD19-11d2-B1C8-0050040E255A}")),
        ROW(48, Op48, Throws("{28B21261-DD19-11d2-B1C8-0050040E255A}")),
        ROW(49, GetGroupFlagsByIndex, Throws("iConfigValByIndex GetGroupFlags")),
        ROW(50, GetValueFlagsByIndex, Throws("iConfigValByIndex GetValueFlags")),
        ROW(51, GetStrConfigValByIndex, Throws("iConfigValByIndex}")),
        ROW(52, GetInt32ConfigValByIndex, Throws("iConfigValByIndex}")),
        ROW(53, GetGroupFlagsByString, Throws("iConfigValByString GetGroupFlags")),
        ROW(54, GetValueFlagsByString, Throws("iConfigValByString GetValueFlags")),
        ROW(55, GetStrConfigVal, Throws("iConfigValByString}")),
        ROW(56, GetInt32ConfigVal, Throws("iConfigValByString}")),
        ROW(57, Op57, Returns(0)),
        ROW(58, Op58, Returns(0)),
        ROW(59, Op59, Returns(win32::E_FAIL)),
        ROW(60, Op60, Returns(win32::E_FAIL)),
        ROW(61, Op61, Returns(0)),
        ROW(62, Op62, Returns(0)),
        ROW(63, Op63, Returns(win32::E_FAIL)),
        ROW(64, Op64, Returns(win32::E_FAIL)),
        ROW(65, Op65, Returns(0)),
        ROW(66, Op66, Returns(0)),
        ROW(67, Op67, Returns(win32::E_FAIL)),
        ROW(68, Op68, Returns(win32::E_FAIL)),
        ROW(69, Op69, Returns(0)),
        ROW(70, Op70, Returns(0)),
        ROW(71, Op71, Returns(win32::E_FAIL)),
        ROW(72, Op72, Returns(win32::E_FAIL)),
        ROW(73, Op73, Returns(0)),
        ROW(74, Op74, Returns(0)),
        ROW(75, Op75, Returns(win32::E_FAIL)),
        ROW(76, Op76, Returns(win32::E_FAIL)),
        ROW(77, Op77, Throws("{90432670-E03C-11d2-B1D8-C6945E000000}")),
        ROW(78, Op78, Throws("{A0B68730-E03C-11d2-B1D8-C6945E000000}")),
        ROW(79, Op79, Throws("{A9EF67E0-E03C-11d2-B1D8-C6945E000000}")),
        ROW(80, Op80, Throws("{A5617BD0-E03C-11d2-B1D8-C6945E000000}")),
        ROW(81, Op81, Returns(0)),
        ROW(82, Op82, Raise(256)),
        ROW(83, Op83, Raise(257)),
        ROW(84, Op84, Raise(258)),
        ROW(85, Op85, Raise(259)),
        ROW(86, Op86, Raise(260)),
        ROW(87, Op87, Raise(261)),
        ROW(88, Op88, Raise(262)),
        ROW(89, Op89, Raise(263)),
        ROW(90, Op90, Raise(264)),
        ROW(91, Op91, Raise(265)),
        ROW(92, Op92, Raise(266)),
        ROW(93, Op93, Raise(267)),
        ROW(94, MessageBox, Raise(268)),
        ROW(95, DebugOutput, Raise(270)),
        ROW(96, Op96, Raise(269)),
        ROW(97, Op97, Throws("iConfigValByIndex}")),
        ROW(98, Op98, Throws("iConfigValByIndex}")),
        ROW(99, Op99, Throws("iConfigValByIndex}")),
        ROW(100, Op100, Throws("iConfigValByIndex}")),
        ROW(101, Op101, Throws("iConfigValByIndex}")),
        ROW(102, Op102, Throws("iConfigValByIndex}")),
        ROW(103, GetBoolConfigVal, Throws("iConfigValByString}")),
        ROW(104, Op104, Throws("iConfigValByString}")),
        ROW(105, Op105, Throws("iConfigValByString}")),
        ROW(106, Op106, Throws("iConfigValByString}")),
        ROW(107, Op107, Throws("iConfigValByString}")),
        ROW(108, Op108, Throws("iConfigValByString}")),
        ROW(109, Op109, Throws("{D4D21C11-E038-11d2-B1D8-C6945E000000}")),
        ROW(110, Op110, Throws("{DE884A21-E038-11d2-B1D8-C6945E000000}")),
        ROW(111, SetBoolConfigVal, Throws("{B44EADC1-E038-11d2-B1D8-C6945E000000}")),
        ROW(112, Op112, Throws("{C1768F01-E038-11d2-B1D8-C6945E000000}")),
        ROW(113, Op113, Throws("{C1768F02-E038-11d2-B1D8-C6945E000000}")),
        ROW(114, Op114, Throws("{C1768F04-E038-11d2-B1D8-C6945E000000}")),
        ROW(115, GetCompanyKeyName, Throws("{C1768F03-E038-11d2-B1D8-C6945E000000}")),
        ROW(116, Op116, Throws("{C2768F03-E038-11d2-B1D8-C6945E000000}")),
        ROW(117, Op117, Throws("{C2778F03-E038-11d2-B1D8-C6945E000000}")),
        ROW(118, GetOwnerWindow, Throws("{6F3363B0-EE7E-11d2-B227-F4A485000000}")),
        ROW(119, Reserved67, Reserved(67)),
        ROW(120, Reserved68, Reserved(68)),
        ROW(121, Reserved69, Reserved(69)),
        ROW(122, Reserved70, Reserved(70)),
        ROW(123, Reserved71, Reserved(71)),
        ROW(124, Reserved72, Reserved(72)),
        ROW(125, Reserved73, Reserved(73)),
        ROW(126, Reserved74, Reserved(74)),
        ROW(127, Reserved75, Reserved(75)),
        ROW(128, Reserved76, Reserved(76)),
        ROW(129, Reserved77, Reserved(77)),
        ROW(130, Reserved78, Reserved(78)),
        ROW(131, Reserved80, Reserved(80)),
        ROW(132, Reserved81, Reserved(81)),
        ROW(133, Reserved82, Reserved(82)),
        ROW(134, Reserved83, Reserved(83)),
        ROW(135, Reserved84, Reserved(84)),
        ROW(136, Reserved85, Reserved(85)),
        ROW(137, Reserved86, Reserved(86)),
        ROW(138, Reserved87, Reserved(87)),
        ROW(139, Reserved88, Reserved(88)),
        ROW(140, Reserved89, Reserved(89)),
        ROW(141, Reserved90, Reserved(90)),
        ROW(142, Reserved91, Reserved(91)),
        ROW(143, Reserved92, Reserved(92)),
        ROW(144, Reserved93, Reserved(93)),
        ROW(145, Reserved94, Reserved(94)),
        ROW(146, Reserved95, Reserved(95)),
        ROW(147, Reserved96, Reserved(96)),
        ROW(148, Reserved97, Reserved(97)),
        ROW(149, Reserved98, Reserved(98)),
        ROW(150, Reserved99, Reserved(99)),
        ROW(151, Reserved100, Reserved(100)),
        ROW(152, Reserved101, Reserved(101)),
        ROW(153, Reserved102, Reserved(102)),
        ROW(154, Reserved103, Reserved(103)),
    };
    return rows;
}

TEST(CallContextInterface, EveryOperationsDefaultInItsPlace)
{
    ComPtr<iCallContext> context(new BareContext);
    // 3 IUnknown methods and 152 table rows make 155. This is an ASSERT because the loop below
    // uses each row's order as an index into the names.
    ASSERT_EQ(std::size(kCallContextOperationNames), 155u);
    EXPECT_STREQ(kCallContextOperationNames[0], "QueryInterface");
    int expectedOrder = 3;
    for (const Row& row : defaultTable()) {
        // The counter advances for each row whether or not the check passes, so one wrong number
        // is reported once and does not shift the rows after it.
        EXPECT_EQ(row.order, expectedOrder++);
        EXPECT_STREQ(kCallContextOperationNames[row.order], row.name) << row.order;
        // Stays empty when the call throws, because the assignment inside the lambda is then never
        // reached.
        std::optional<int64_t> value;
        const std::string thrown = thrownText([&] { value = row.call(*context.Get()); });
        EXPECT_EQ(thrown, row.outcome.thrown) << row.name;
        // A result means something only if the call returned; after a throw, the text above has
        // already decided the row.
        if (thrown.empty()) {
            EXPECT_EQ(value, row.outcome.value) << row.name;
        }
    }
    // Catches a table that stops early: if the last row were missing, the loop would pass without
    // a failure and the counter would end at 154.
    EXPECT_EQ(expectedOrder, 155);
}

// Zero arguments cannot tell an operation that returns 0 from one that returns its argument, so
// these calls pass distinct non-zero values. Each should answer the last one, as in
// OverrideInt32(7, -5) giving -5 and not 7.
TEST(CallContextInterface, DefaultsThatAnswerWhatTheyWereGiven)
{
    ComPtr<iCallContext> context(new BareContext);
    EXPECT_EQ(context->OverrideInt32(7, -5), -5);
    EXPECT_EQ(context->OverrideByte(7, 200), 200);
    // The value needs more than 32 bits; cut down to 32 it would come back as 0x23456789.
    EXPECT_EQ(context->OverrideInt64(7, 0x123456789ll), 0x123456789ll);
    EXPECT_EQ(context->GetRegDWordValue("HKCU\\Software", "Missing", 0, 0, 42), 42u);
    EXPECT_EQ(context->GetRegDWordValueW(u"HKCU\\Software", u"Missing", 0, 0, 43), 43u);

    // Declared before the object that is given its address, so it outlives that object.
    bool gone = false;
    ComPtr<IUnknown> object(new test::Probe(&gone));
    {
        // The same object comes back with a reference of its own: the count is 2 while `same`
        // lives and returns to 1 when the block ends. Without the added reference, releasing
        // `same` would take away the one that `object` relies on.
        RetPtr<IUnknown> same = context->OverrideObject(1, object.Get());
        EXPECT_EQ(same.Get(), object.Get());
        EXPECT_EQ(test::refCount(object.Get()), 2u);
    }
    EXPECT_EQ(test::refCount(object.Get()), 1u);
}

// Records what reaches its Log.
class LogRecorder : public tOneInterfaceUnkImpl<iCallContext, iCallContext> {
public:
    void Log(const char* message, int32_t number, const char* text1, const char* text2, int32_t number2) override
    {
        // Null is written as "<null>" because a std::string must not be built from a null pointer,
        // and because it keeps a null text apart from an empty one.
        line = std::string(message ? message : "<null>") + "|" + std::to_string(number) + "|"
            + (text1 ? text1 : "<null>") + "|" + (text2 ? text2 : "<null>") + "|" + std::to_string(number2);
    }
    std::string line;
};

TEST(CallContextInterface, LogWConvertsAndCallsLogThroughTheInterface)
{
    ComPtr<LogRecorder> context(new LogRecorder);
    // LogW is not overridden, so the line is filled only if its default calls the virtual Log. The
    // euro sign lies outside Latin-1 and would be lost in a plain narrowing, and the null text
    // must arrive as null, not as an empty string.
    context->LogW(u"Gr\u00fc\u00dfe", 1, u"\u20ac", nullptr, -2);
    EXPECT_EQ(context->line, "Gr\u00fc\u00dfe|1|\u20ac|<null>|-2");
}

TEST(CallContextInterface, QueryInterfaceAnswersOnlyItsOwnInterfaces)
{
    ComPtr<iCallContext> context(new BareContext);
    for (const IID* iid : {&win32::IID_IUnknown, &iCallContext::GetIID()}) {
        void* face = nullptr;
        EXPECT_EQ(context->QueryInterface(*iid, &face), win32::S_OK);
        // Both identifiers lead to the same address, so pointers obtained through either can be
        // compared for identity.
        EXPECT_EQ(face, static_cast<void*>(context.Get()));
        // Gives back the reference that a successful QueryInterface added; otherwise the context
        // would outlive its ComPtr.
        context->Release();
    }
    // Preset to a real pointer, so that the null expected after the refusal must have been written
    // by the call.
    void* face = context.Get();
    EXPECT_EQ(context->QueryInterface(iVirtStr::GetIID(), &face), win32::E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
}

TEST(CallContextInterface, CountsReferencesAndDeletesAtZero)
{
    // Held by a raw pointer because a ComPtr would add references of its own to the numbers. The
    // first AddRef answers 1, so a new object starts with a count of 0.
    auto* context = new BareContext;
    EXPECT_EQ(context->AddRef(), 1u);
    EXPECT_EQ(context->AddRef(), 2u);
    EXPECT_EQ(context->Release(), 1u);
    EXPECT_EQ(context->Release(), 0u); // deleted; the sanitiser would see a leak otherwise
}

} // namespace
