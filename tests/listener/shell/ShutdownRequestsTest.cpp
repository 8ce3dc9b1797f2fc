#include "listener/shell/ShutdownRequests.h"

#include "ShellTest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class ShutdownRequestsTest : public shelltest::ShellTest {};

// A request to end arrives as a call from the event loop, never from inside the signal handler,
// and the signals' own handling is back once the requests are gone.
TEST_F(ShutdownRequestsTest, TermAndInterruptAskTheEventLoopToShutDown)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        struct sigaction before{};
        sigaction(signal, nullptr, &before);
        int calls = 0;
        {
            listener::ShutdownRequests requests([&] { ++calls; });
            std::raise(signal);
            EXPECT_EQ(calls, 0);
            for (int turn = 0; turn < 1000 && calls == 0; ++turn)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(calls, 1) << signal;
        }
        struct sigaction now{};
        sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, before.sa_handler) << signal;
    }
}

} // namespace
