// The inbox watch wakes the server for names that arrive, and not for the server's own filings,
// which take documents out of the inbox one by one.
#include "ZuduZuruTestSupport.h"

#include "standins/zuduzuru/InboxWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class InboxWatchTest : public quorvane::test::IsolatedTest {
protected:
    zuduzurutest::CoreApplication app;
};

void touch(const std::filesystem::path& file)
{
    QFile out(QString::fromStdString(file.string()));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<x/>");
}

// The kernel queues an event before the call that caused it returns, so a few turns of the event
// loop see it.
int signalsAfterTurns(const int& count)
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return count;
}

TEST_F(InboxWatchTest, NamesComingInWakeTheServerAndNamesGoingOutDoNot)
{
    const auto inbox = dir() / "inbox";
    const auto done = dir() / "done";
    std::filesystem::create_directories(inbox);
    std::filesystem::create_directories(done);
    touch(dir() / "outside.xml");

    zuduzuru::InboxWatch watch(QString::fromStdString(inbox.string()));
    ASSERT_TRUE(watch.watching());
    int arrivals = 0;
    QObject::connect(&watch, &zuduzuru::InboxWatch::arrived, [&arrivals] { ++arrivals; });

    touch(inbox / "made.xml");
    zuduzurutest::runLoopUntil([&] { return arrivals > 0; });
    EXPECT_GE(arrivals, 1) << "a file made in the inbox";

    arrivals = 0;
    std::filesystem::rename(dir() / "outside.xml", inbox / "moved.xml");
    zuduzurutest::runLoopUntil([&] { return arrivals > 0; });
    EXPECT_GE(arrivals, 1) << "a file moved into the inbox";

    arrivals = 0;
    std::filesystem::rename(inbox / "made.xml", done / "made.xml");
    std::filesystem::remove(inbox / "moved.xml");
    EXPECT_EQ(signalsAfterTurns(arrivals), 0) << "files filed out of the inbox or deleted";
}

TEST_F(InboxWatchTest, AFolderThatCannotBeWatchedIsReportedAsSuch)
{
    zuduzuru::InboxWatch watch(QString::fromStdString((dir() / "missing").string()));
    EXPECT_FALSE(watch.watching());
}

} // namespace
