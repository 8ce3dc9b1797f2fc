// The forwarding call context: one default context per thread in the shared slot, owned by
// the first tCallContext on the thread, and every operation from 4 to 118 but 19 forwarded.
#include "TestObjects.h"

#include "support/tCallContext.h"
#include "support/tDefaultBaseCallContext.h"
#include "support/tFixedToTlsIndex.h"
#include "support/tStackVirtStr.h"

#include "platform/win32/ThreadLocalStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace bn;
using bn::test::thrownText;

namespace {

// Reads the raw pointer in the thread's slot, which is null while no context is attached. It adds
// no reference, so the result is good for comparing and not for keeping.
void* threadSlot()
{
    return win32::TlsGetValue(tFixedToTlsIndex<0>::GetIndex());
}

TEST(ForwardingCallContext, TheFirstOnAThreadOwnsItsContext)
{
    // A context left attached to this thread would make outer join it instead of creating its own,
    // so the test stops here if the slot is taken.
    ASSERT_EQ(threadSlot(), nullptr);
    {
        tCallContext outer;
        EXPECT_TRUE(outer.Created());
        EXPECT_TRUE(outer.Stored());
        EXPECT_EQ(threadSlot(), static_cast<void*>(outer.Held()));
        EXPECT_EQ(test::refCount(outer.Held()), 1u); // the slot holds no reference
        {
            tCallContext inner;
            // The slot is already filled, so inner takes a reference to the context found there,
            // raising the count from 1 to 2, and leaves the slot alone.
            EXPECT_FALSE(inner.Created());
            EXPECT_FALSE(inner.Stored());
            EXPECT_EQ(inner.Held(), outer.Held());
            EXPECT_EQ(test::refCount(outer.Held()), 2u);
        }
        // The end of inner must not clear the slot, because outer put the context there and is
        // still using it.
        EXPECT_EQ(threadSlot(), static_cast<void*>(outer.Held()));
        EXPECT_STREQ(outer.GetCompanyKeyName(0, 0)->GetNarrow(), "Quorvane");
    }
    EXPECT_EQ(threadSlot(), nullptr);

    // With the slot empty again the thread starts afresh, and the next object becomes an owner
    // like the first.
    tCallContext next;
    EXPECT_TRUE(next.Created());
}

TEST(ForwardingCallContext, EachThreadHasItsOwnContext)
{
    tCallContext mine;
    // Both variables are written by the other thread and read after join(), which orders the
    // accesses. By then that thread's context has been released, so the pointer may be compared
    // but not dereferenced.
    iCallContext* theirs = nullptr;
    bool theyCreated = false;
    std::thread other([&] {
        tCallContext context;
        theirs = context.Held();
        theyCreated = context.Created();
    });
    other.join();
    EXPECT_TRUE(theyCreated);
    EXPECT_NE(theirs, mine.Held());
    EXPECT_EQ(threadSlot(), static_cast<void*>(mine.Held()));
}

TEST(ForwardingCallContext, GivenAContextItForwardsThereAndAttachesNothing)
{
    ComPtr<iCallContext> given(new tDefaultBaseCallContext);
    {
        tCallContext context(given.Get());
        EXPECT_EQ(context.Held(), given.Get());
        EXPECT_FALSE(context.Created());
        EXPECT_FALSE(context.Stored());
        EXPECT_EQ(threadSlot(), nullptr);
        // One reference belongs to given and one to context; the second goes with context, as the
        // check after the block shows.
        EXPECT_EQ(test::refCount(given.Get()), 2u);
    }
    EXPECT_EQ(test::refCount(given.Get()), 1u);

    // Objects without the interface, and none at all, attach to the thread's context.
    bool gone = false;
    ComPtr<IUnknown> other(new test::Probe(&gone));
    // The cast gives both list entries one type. Each pass must create a context anew, which also
    // shows that the pass before it cleared the slot.
    for (IUnknown* object : {other.Get(), static_cast<IUnknown*>(nullptr)}) {
        tCallContext context(object);
        EXPECT_TRUE(context.Created());
        EXPECT_EQ(threadSlot(), static_cast<void*>(context.Held()));
    }
    EXPECT_EQ(threadSlot(), nullptr);
}

TEST(ForwardingCallContext, AnswersQueryInterfaceItselfAndCountsNothing)
{
    tCallContext context;
    void* face = nullptr;
    // The forwarder answers with its own address. If it passed the question on, the caller would
    // get the held context and bypass the forwarder from then on.
    EXPECT_EQ(context.QueryInterface(iCallContext::GetIID(), &face), win32::S_OK);
    EXPECT_EQ(face, static_cast<void*>(static_cast<iCallContext*>(&context)));
    EXPECT_NE(face, static_cast<void*>(context.Held()));
    // The forwarder lives as long as its scope, whatever these calls do, so the pointer obtained
    // above needs no balancing Release.
    EXPECT_EQ(context.AddRef(), kNotCounted);
    EXPECT_EQ(context.Release(), kNotCounted);
}

// Every operation of this context throws its own name, so a caller can tell which object
// answered.
#define NAMING_OP(type, name, params, ...)                                                                             \
    type name params override                                                                                          \
    {                                                                                                                  \
        throw std::string(#name);                                                                                      \
    }
// Stands in as the held context. It overrides the named operations and skips the IUnknown and
// reserved entries of the list, so a std::string thrown by a call proves that the call reached
// this object.
class NamingContext : public tOneInterfaceUnkImpl<iCallContext, iCallContext> {
public:
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
    // The generated overrides name their parameters but do not use them, hence the silenced
    // warning.
    BN_ICALLCONTEXT_OPERATIONS(BN_CC_IGNORE, BN_CC_IGNORE, NAMING_OP, NAMING_OP, NAMING_OP, NAMING_OP, NAMING_OP)
#pragma GCC diagnostic pop
};

// Wraps an operation of any signature into a call that takes just the context. Each argument is a
// value-initialised object of the parameter's type without const and reference, such as 0 for an
// int or null for a pointer. An operation with a non-const lvalue reference parameter would not
// compile here.
template <class R, class... A>
std::function<void(iCallContext&)> zeroArguments(R (iCallContext::*operation)(A...))
{
    return [operation](iCallContext& context) { (void)(context.*operation)(std::remove_cvref_t<A>{}...); };
}

struct Operation {
    const char* name;
    std::function<void(iCallContext&)> call;
};
// Expands to nothing, so the IUnknown methods leave no entry and the list starts with the method
// after them.
#define LIST_UNKNOWN(name)
#define LIST_RESERVED(index) Operation{"Reserved" #index, zeroArguments(&iCallContext::Reserved##index)},
#define LIST_OP(type, name, ...) Operation{#name, zeroArguments(&iCallContext::name)},

// What answered a call: the held context names itself, a trap gives its text.
std::string answerOf(const Operation& operation, iCallContext& context)
{
    // The thrown type tells who answered: a std::string comes from NamingContext, a const char
    // pointer from a trap in the forwarder. A normal return is reported as such and counts as not
    // forwarded.
    try {
        operation.call(context);
    } catch (const std::string& name) {
        return "forwarded " + name;
    } catch (const char* text) {
        return text;
    }
    return "returned";
}

TEST(ForwardingCallContext, ForwardsOrdersFourToOneHundredEighteenButNineteen)
{
    const std::vector<Operation> operations = {
        BN_ICALLCONTEXT_OPERATIONS(LIST_UNKNOWN, LIST_RESERVED, LIST_OP, LIST_OP, LIST_OP, LIST_OP, LIST_OP)};
    // Guards the arithmetic below: 152 entries cover the orders 3 to 154. An entry added or lost
    // would shift the orders after it.
    ASSERT_EQ(operations.size(), 152u);
    ComPtr<iCallContext> naming(new NamingContext);
    tCallContext context(naming.Get());
    for (size_t i = 0; i < operations.size(); ++i) {
        // Orders count from 0 and QueryInterface, AddRef and Release take 0 to 2, so index 0 is
        // order 3 and order 19 sits at index 16.
        const int order = static_cast<int>(i) + 3;
        const std::string answer = answerOf(operations[i], context);
        // Of the 115 orders from 4 to 118 one is left out, so 114 entries must be forwarded and
        // the other 38 must not.
        if (order >= 4 && order <= 118 && order != 19)
            EXPECT_EQ(answer, std::string("forwarded ") + operations[i].name) << order;
        else
            EXPECT_EQ(answer.rfind("forwarded", 0), std::string::npos) << order << " " << answer;
    }
    EXPECT_EQ(thrownText([&] { context.Op19(); }), "{8553239F-4BAC-11d2-BA2F-364596000000}");
    EXPECT_EQ(thrownText([&] { context.Reserved80(); }), "ReservedCall made  Index =80\n");
    EXPECT_EQ(thrownText([&] { context.Reserved78(); }), "ReservedCall made  Index =78\n");
    EXPECT_EQ(thrownText([&] { context.Reserved0(); }), "ReservedCall made  Index =0\n");
}

TEST(ForwardingCallContext, ForwardedCallsCarryTheirArgumentsAndResults)
{
    tCallContext context;
    // The calls above pass zeros and cannot show a lost argument, so here 77 and the default 5
    // must come back through the forwarder.
    EXPECT_EQ(context.OverrideInt32(1, 77), 77);
    EXPECT_EQ(context.GetRegDWordValue("HKCU\\Software\\NoSuchKey", "X", 0, 0, 5), 5u);
    EXPECT_EQ(context.GetGroupFlagsByString(nullptr, 0, 0), 8u);
}

TEST(ForwardingCallContext, ExpandTokensOnAThreadWithoutContext)
{
    tStackVirtStr text("C:\\Quorvane\\Atlavie");
    ValidRetPtr<iVirtStr> expanded = ExpandTokens(&text, 0, 0);
    EXPECT_STREQ(expanded->GetNarrow(), "C:\\Quorvane\\Atlavie");
    // Even with nothing to expand the result is a separate string, not the argument itself.
    EXPECT_NE(expanded.Get(), static_cast<iVirtStr*>(&text));
    EXPECT_EQ(threadSlot(), nullptr);

    // Inside another tCallContext the thread's context serves the call and stays.
    tCallContext outer;
    EXPECT_STREQ(ExpandTokens(&text, 0, 0)->GetNarrow(), "C:\\Quorvane\\Atlavie");
    EXPECT_EQ(threadSlot(), static_cast<void*>(outer.Held()));
    // The count is back to 1, so the expansion has given up any reference it took to the thread's
    // context.
    EXPECT_EQ(test::refCount(outer.Held()), 1u);
}

} // namespace
