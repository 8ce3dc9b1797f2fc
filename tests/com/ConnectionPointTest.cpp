/*
 * Checks how events travel from a raiser to the sinks connected to a connection point. Handlers
 * are looked up by name in an EventHandlers object, run in the order of connection and share one
 * argument array, so a later sink and the raiser see what an earlier one wrote. A sink's exception
 * goes back to the raiser. Raised from another thread, the handler runs on the sink's thread,
 * which must be running its event loop meanwhile.
 */
#include "platform/com/ConnectionPoint.h"

#include "ComTestSupport.h"

#include "platform/com/EventHandlers.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using comtest::raisedBy;
using vb::Variant;

class ConnectionPointTest : public ::testing::Test {
protected:
    // Raises from a thread of its own while this thread runs its event loop, as a component
    // working in the background raises to a window thread.
    void raiseFromAnotherThread(const QString& name, std::span<Variant> args, std::exception_ptr& failure)
    {
        QEventLoop loop;
        std::thread raiser([&] {
            try {
                events.raise(name, args);
            } catch (...) {
                // An exception that left the thread's function would end the program, so it is
                // carried out to the test instead.
                failure = std::current_exception();
            }
            // The queued call is delivered by the loop's own thread, so it is not lost even if the
            // raiser finishes before exec() starts.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        // Joining before the return keeps the captured references alive and makes failure ready to
        // read.
        raiser.join();
    }

    // Declared first, so the application object exists before the connection point and before a
    // loop runs.
    comtest::CoreApplication app;
    com::ConnectionPoint events;
};

TEST_F(ConnectionPointTest, SinksHearEventsInOrderAndWriteByReferenceArguments)
{
    std::vector<QString> heard;
    auto first = std::make_shared<com::EventHandlers>();
    first->on("Changed", [&](std::span<Variant> args) {
        heard.push_back("first:" + args[0].stringValue());
        args[1] = Variant(int32_t(-1));
    });
    auto second = std::make_shared<com::EventHandlers>();
    second->on("CHANGED", [&](std::span<Variant> args) { heard.push_back("second saw " + vb::CStr(args[1])); });
    EXPECT_FALSE(events.hasSinks());
    events.connect(first);
    const auto cookie = events.connect(second);
    EXPECT_TRUE(events.hasSinks());

    Variant args[] = {Variant("doc"), Variant(int32_t(0))};
    events.raise("Changed", args);
    events.raise("Unhandled", args); // no handler: ignored
    EXPECT_EQ(heard, (std::vector<QString>{"first:doc", "second saw -1"}));
    EXPECT_EQ(args[1], Variant(int32_t(-1)));

    events.disconnect(cookie);
    events.disconnect(cookie); // twice: ignored
    heard.clear();
    // args[1] still holds -1 from the first raise, but only the remaining sink's entry is
    // expected.
    events.raise("Changed", args);
    EXPECT_EQ(heard, (std::vector<QString>{"first:doc"}));
}

TEST_F(ConnectionPointTest, ASinkFailureReachesTheRaiserAndStopsTheEvent)
{
    bool laterSinkHeard = false;
    auto failing = std::make_shared<com::EventHandlers>();
    failing->on("Changed", [](std::span<Variant>) { throw vb::Error(5, "sink failed"); });
    auto later = std::make_shared<com::EventHandlers>();
    later->on("Changed", [&](std::span<Variant>) { laterSinkHeard = true; });
    events.connect(failing);
    events.connect(later);
    EXPECT_EQ(raisedBy([&] { events.raise("Changed"); }).description(), QStringLiteral("sink failed"));
    // The failing sink was connected first, so its exception keeps the event from the later one.
    EXPECT_FALSE(laterSinkHeard);
}

TEST_F(ConnectionPointTest, EventsRaisedOnAnotherThreadRunOnTheSinksThread)
{
    QThread* sinkThread = QThread::currentThread();
    QThread* ranOn = nullptr;
    auto sink = std::make_shared<com::EventHandlers>();
    sink->on("DataRead", [&](std::span<Variant> args) {
        ranOn = QThread::currentThread();
        args[0] = Variant(int32_t(-1)); // the result variable
    });
    events.connect(sink);

    Variant args[] = {Variant(int32_t(0))};
    std::exception_ptr failure;
    raiseFromAnotherThread("DataRead", args, failure);
    EXPECT_FALSE(failure);
    EXPECT_EQ(ranOn, sinkThread);
    // The raiser finds the result as soon as raise returns, so raise waited for the handler on the
    // other thread.
    EXPECT_EQ(args[0], Variant(int32_t(-1)));
}

TEST_F(ConnectionPointTest, AFailureOnTheSinksThreadGoesBackToTheRaisingThread)
{
    auto sink = std::make_shared<com::EventHandlers>();
    sink->on("DataRead", [](std::span<Variant>) { throw vb::Error(13); });
    events.connect(sink);

    std::exception_ptr failure;
    raiseFromAnotherThread("DataRead", {}, failure);
    ASSERT_TRUE(failure);
    EXPECT_EQ(raisedBy([&] { std::rethrow_exception(failure); }).number(), 13);
}

} // namespace
