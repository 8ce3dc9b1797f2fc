// Sessions pooled as a provider with connection pooling keeps them: a closed connection's
// session serves the next open of the same database, reset; a session that failed is closed;
// two connections open at once have two.
#include "AdoTestDatabase.h"
#include "tests/fixtures/ado/FailingStatements.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/Session.h"
#include "platform/ado/SessionPool.h"
#include "platform/vb/Conversions.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::AdoTest;
using quorvane::test::caught;
using quorvane::test::FailingStatements;

namespace {

class SessionPoolTest : public AdoBackendTest {
protected:
    SessionPoolTest() { SessionPool::clear(); }
    ~SessionPoolTest() override { SessionPool::clear(); }

    static int32_t number(Connection& c, const QString& sql) { return vb::CLng(c.Execute(sql)->Fields(0).Value()); }
};

TEST_P(SessionPoolTest, AClosedConnectionsSessionServesTheNextOpenAndTwoOpenConnectionsHaveTwo)
{
    auto first = open();
    const Session* session = &first->session();
    first->Close();
    EXPECT_EQ(SessionPool::size(), 1u);

    auto second = open();
    EXPECT_EQ(&second->session(), session);
    EXPECT_EQ(SessionPool::size(), 0u);
    auto third = open();
    EXPECT_NE(&third->session(), session);
    auto sibling = second->openSibling();
    EXPECT_NE(&sibling->session(), session);
    EXPECT_NE(&sibling->session(), &third->session());

    // Each writes on its own: a transaction of one holds the other's write back.
    second->BeginTrans();
    second->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 7 WHERE SequenceName = 'BCRefNo'"));
    EXPECT_EQ(number(*third, QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
              41);
    second->CommitTrans();

    // Another database is another key.
    second->Close();
    third->Close();
    sibling->Close();
    EXPECT_EQ(SessionPool::size(), 3u);
    const std::filesystem::path other = dir() / "other.sqlite3";
    quorvane::test::createDatabase(other);
    auto elsewhere = Connection::create();
    elsewhere->Open(QStringLiteral("Provider=SQLite;Data Source=") + QString::fromStdString(other.string()));
    EXPECT_EQ(SessionPool::size(), 3u);
    EXPECT_EQ(
        number(*elsewhere, QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
        41);
}

// A session whose statement the database refused is closed with its connection and never
// serves another; a statement a test refused before it was sent is no failure of the session.
TEST_P(SessionPoolTest, AFailedSessionIsNeverReused)
{
    auto c = open();
    EXPECT_TRUE(caught([&] { c->Execute(QStringLiteral("SELECT * FROM NoSuchTable")); }));
    c->Close();
    EXPECT_EQ(SessionPool::size(), 0u);
    auto next = open();
    EXPECT_EQ(number(*next, QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
              41);
    const Session* kept = &next->session();
    {
        FailingStatements faults;
        faults.failNth(1, vb::Error(5, QStringLiteral("refused before it was sent")));
        EXPECT_TRUE(caught([&] { next->Execute(QStringLiteral("SELECT 1")); }));
    }
    next->Close();
    EXPECT_EQ(SessionPool::size(), 1u);
    auto again = open();
    EXPECT_EQ(&again->session(), kept);
}

// A kept session starts as a new one: out of any transaction, with the settings the session
// opens with, and the write lock of a transaction its connection left open released.
TEST_P(SessionPoolTest, AReusedSessionIsReset)
{
    auto first = open();
    first->BeginTrans();
    first->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 7 WHERE SequenceName = 'BCRefNo'"));
    first->Close(); // rolls back
    auto other = open(); // the same session
    EXPECT_FALSE(other->InTransaction());
    EXPECT_EQ(number(*other, QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
              41);
    other->Execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    other->Close();

    auto third = open();
    EXPECT_EQ(number(*third, QStringLiteral("PRAGMA foreign_keys")), 1);
    // Another connection writes at once: no lock is left behind.
    auto writer = open();
    writer->setCommandTimeout(1);
    writer->BeginTrans();
    writer->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 8 WHERE SequenceName = 'BCRefNo'"));
    writer->CommitTrans();
}

// A database file replaced while its session was kept is opened afresh.
TEST_F(AdoTest, AKeptSessionOfAReplacedFileIsNotReused)
{
    SessionPool::clear();
    auto c = Connection::create();
    c->Open(connectionString(quorvane::test::Backend::Sqlite));
    c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 5 WHERE SequenceName = 'BCRefNo'"));
    c->Close();
    ASSERT_EQ(SessionPool::size(), 1u);
    std::filesystem::remove(databaseFile());
    std::filesystem::remove(databaseFile().string() + "-wal");
    std::filesystem::remove(databaseFile().string() + "-shm");
    quorvane::test::createDatabase(databaseFile());
    auto again = Connection::create();
    again->Open(connectionString(quorvane::test::Backend::Sqlite));
    EXPECT_EQ(
        vb::CLng(again->Execute(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'"))
                     ->Fields(0)
                     .Value()),
        41);
    again->Close();
    SessionPool::clear();
}

// A kept session's statements serve the next connection as they are: taking the session back
// and its reset prepare nothing again, transaction control included; a change of the schema
// by another connection does.
TEST_F(AdoTest, AKeptSessionsStatementsAreNotPreparedAgain)
{
    SessionPool::clear();
    const QString select = QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?");
    const QString update =
        QStringLiteral("UPDATE qsysSequences SET CurrentValue = CurrentValue + 1 WHERE SequenceName = ?");
    const auto work = [&](Connection& c) {
        c.BeginTrans();
        c.Execute(update, {QStringLiteral("BCRefNo")});
        c.CommitTrans();
        c.BeginTrans();
        c.Execute(update, {QStringLiteral("BCRefNo")});
        c.RollbackTrans();
        return vb::CLng(c.Execute(select, {QStringLiteral("BCRefNo")})->Fields(0).Value());
    };
    auto first = Connection::create();
    first->Open(connectionString(quorvane::test::Backend::Sqlite));
    EXPECT_EQ(work(*first), 42);
    const Session* session = &first->session();
    const int64_t prepared = session->preparations();
    first->Close();
    for (int round = 0; round < 3; ++round) {
        auto again = Connection::create();
        again->Open(connectionString(quorvane::test::Backend::Sqlite));
        ASSERT_EQ(&again->session(), session);
        EXPECT_EQ(work(*again), 43 + round);
        EXPECT_EQ(again->session().preparations(), prepared) << "round " << round;
        again->Close();
    }

    auto kept = Connection::create();
    kept->Open(connectionString(quorvane::test::Backend::Sqlite));
    auto other = kept->openSibling();
    other->Execute(QStringLiteral("CREATE TABLE Unrelated (Id INTEGER)"));
    EXPECT_EQ(work(*kept), 46);
    EXPECT_GT(kept->session().preparations(), prepared);
    kept->Close();
    other->Close();
    SessionPool::clear();
}

// An object of a thread's own (as a component's environment is) may keep a connection open to
// the thread's end, and close it after the thread's pool has gone: its session is then closed
// with it, not handed to the pool that is no longer there.
TEST_P(SessionPoolTest, AConnectionClosedAfterItsThreadsPoolHasGoneClosesItsSession)
{
    const QString target = connectionString();
    bool opened = false;
    std::thread([&] {
        struct Keeper {
            std::shared_ptr<Connection> connection = Connection::create();
        };
        // Made before the thread's pool, so that it is destroyed after it.
        thread_local Keeper keeper;
        auto earlier = Connection::create();
        earlier->Open(target);
        earlier->Close();
        keeper.connection->Open(target);
        opened = keeper.connection->State() == adStateOpen;
    }).join();
    EXPECT_TRUE(opened);
}

QUORVANE_BOTH_BACKENDS(SessionPoolTest);

} // namespace
