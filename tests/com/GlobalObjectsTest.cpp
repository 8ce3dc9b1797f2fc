/*
 * Checks that com::globalObject hands out one shared instance of a type per thread, made on first
 * request, and that com::resetGlobalObjects lets go of it. Two small classes serve as globals, one
 * of which obtains the other in its constructor.
 */
#include "platform/com/GlobalObjects.h"

#include "ComTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class StringFunctions : public com::Object {
public:
    const com::MemberTable& members() const override
    {
        static const com::MemberTable table;
        return table;
    }
};

// A global whose construction uses another global.
class FormFunctions : public com::Object {
public:
    // The request for the second global is made while the first is still under construction, so
    // globalObject is entered again before it has returned.
    FormFunctions() : strings(com::globalObject<StringFunctions>()) { }
    const com::MemberTable& members() const override
    {
        static const com::MemberTable table;
        return table;
    }
    std::shared_ptr<StringFunctions> strings;
};

class GlobalObjectsTest : public ::testing::Test {
protected:
    // Resetting here keeps instances from carrying over into the next test on this thread.
    ~GlobalObjectsTest() override { com::resetGlobalObjects(); }
};

TEST_F(GlobalObjectsTest, OneInstancePerThreadMadeOnFirstUse)
{
    const auto mine = com::globalObject<StringFunctions>();
    ASSERT_TRUE(mine);
    EXPECT_EQ(com::globalObject<StringFunctions>(), mine);

    // The pointers outlive the threads, so an address cannot be reused and the comparisons are
    // meaningful.
    std::shared_ptr<StringFunctions> otherThreads[2];
    std::thread first([&] { otherThreads[0] = com::globalObject<StringFunctions>(); });
    std::thread second([&] { otherThreads[1] = com::globalObject<StringFunctions>(); });
    first.join();
    second.join();
    EXPECT_NE(otherThreads[0], mine);
    EXPECT_NE(otherThreads[1], mine);
    EXPECT_NE(otherThreads[0], otherThreads[1]);
}

TEST_F(GlobalObjectsTest, ResetMakesNewInstancesOnNextUse)
{
    // Only a weak reference is kept, so it expires if the reset dropped the last owner.
    std::weak_ptr<StringFunctions> before = com::globalObject<StringFunctions>();
    com::resetGlobalObjects();
    EXPECT_TRUE(before.expired());
    EXPECT_TRUE(com::globalObject<StringFunctions>());
}

TEST_F(GlobalObjectsTest, AGlobalMayUseAnotherWhileItIsMade)
{
    const auto forms = com::globalObject<FormFunctions>();
    EXPECT_EQ(forms->strings, com::globalObject<StringFunctions>());
    EXPECT_EQ(com::globalObject<FormFunctions>(), forms);
}

} // namespace
