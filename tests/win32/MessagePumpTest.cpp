/*
 * Checks the hooks that connect DispatchOnePending and Sleep to an event loop, and how an
 * exception thrown during a dispatch reaches the caller.
 */
#include "platform/win32/MessagePump.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace win32;

class MessagePumpTest : public ::testing::Test {
protected:
    // The hooks outlive a test while their lambdas refer to its local variables, so they are
    // cleared before another test can call them.
    ~MessagePumpTest() override
    {
        setMessagePumpHook({});
        setYieldHook({});
    }
};

TEST_F(MessagePumpTest, WithoutAGuiThereIsNothingToDispatch)
{
    EXPECT_FALSE(DispatchOnePending());
    Sleep(0); // the default pause returns
}

TEST_F(MessagePumpTest, TheRegisteredHookDispatchesUntilTheQueueIsEmpty)
{
    int pending = 3;
    // The comparison guards the decrement: three calls return true and the fourth false, with
    // pending left at 0.
    setMessagePumpHook([&] { return pending > 0 && pending-- > 0; });
    int dispatched = 0;
    while (DispatchOnePending())
        ++dispatched;
    EXPECT_EQ(dispatched, 3);

    int yields = 0;
    setYieldHook([&] { ++yields; });
    Sleep(0);
    EXPECT_EQ(yields, 1);
}

TEST_F(MessagePumpTest, ExceptionsReachTheCallerOnceTheDispatchHasReturned)
{
    bool returned = false;
    setMessagePumpHook([&] {
        // A handler inside the toolkit cannot throw through it; it hands the exception on.
        try {
            throw std::runtime_error("handler failed");
        } catch (...) {
            carryOutOfPump(std::current_exception());
        }
        // Reached because carryOutOfPump keeps the exception instead of throwing it;
        // DispatchOnePending throws it after the hook has returned.
        returned = true;
        return true;
    });
    EXPECT_THROW(DispatchOnePending(), std::runtime_error);
    EXPECT_TRUE(returned);

    setMessagePumpHook([]() -> bool { throw 42; });
    EXPECT_THROW(DispatchOnePending(), int);

    // Nothing stays carried into the next dispatch.
    setMessagePumpHook([] { return false; });
    EXPECT_FALSE(DispatchOnePending());
}
