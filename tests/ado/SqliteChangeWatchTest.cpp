// The change watch's stamp moves whenever what a reader kept of the watched tables may be
// stale, and stays put otherwise, so that a kept read is neither stale nor always read again.
#include "AdoTestDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/sqlite/SqliteChangeWatch.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoTest;
using quorvane::test::Backend;

namespace {

class SqliteChangeWatchTest : public AdoTest {
protected:
    SqliteChangeWatchTest()
    {
        m_own = open();
        m_own->Execute(QStringLiteral("CREATE TABLE Watched (Id INTEGER PRIMARY KEY, Name TEXT UNIQUE)"));
        m_own->Execute(QStringLiteral("CREATE TABLE Keyed (Name TEXT PRIMARY KEY, Value TEXT) WITHOUT ROWID"));
        m_own->Execute(QStringLiteral("CREATE TABLE Other (Id INTEGER PRIMARY KEY, Name TEXT)"));
        m_own->Execute(QStringLiteral("CREATE TABLE Feeding (Name TEXT)"));
        m_own->Execute(QStringLiteral("CREATE TRIGGER Feeds AFTER INSERT ON Feeding BEGIN "
                                      "INSERT INTO Watched (Name) VALUES (NEW.Name); END"));
        m_own->Execute(QStringLiteral("INSERT INTO Watched (Id, Name) VALUES (1, 'a'), (2, 'b')"));
    }
    std::shared_ptr<Connection> open() const
    {
        auto c = Connection::create();
        c->Open(connectionString(Backend::Sqlite));
        return c;
    }
    std::optional<SqliteChangeWatch::Stamp> stampOf(Connection& c)
    {
        return SqliteChangeWatch::stamp(c.session(), {"watched", "KEYED"});
    }
    std::optional<SqliteChangeWatch::Stamp> stamp() { return stampOf(*m_own); }

    std::shared_ptr<Connection> m_own;
};

} // namespace

TEST_F(SqliteChangeWatchTest, TheSessionsOwnStatementsMoveTheStampOnlyWhenTheyWriteAWatchedTable)
{
    struct Case {
        const char* statement;
        bool moves;
    };
    const Case cases[] = {
        {"SELECT COUNT(*) FROM Watched", false},
        {"INSERT INTO Other (Name) VALUES ('x')", false},
        {"UPDATE Watched SET Name = 'z' WHERE 0", false},
        {"INSERT INTO Watched (Name) VALUES ('c')", true},
        {"UPDATE Watched SET Name = 'C' WHERE Name = 'c'", true},
        {"INSERT OR REPLACE INTO Watched (Id, Name) VALUES (9, 'a')", true},
        {"INSERT INTO Watched (Id, Name) VALUES (9, 'q') ON CONFLICT (Id) DO UPDATE SET Name = 'r'", true},
        {"DELETE FROM Watched WHERE Id = 9", true},
        {"INSERT INTO Keyed VALUES ('k', '1')", true},
        {"UPDATE Keyed SET Value = '2'", true},
        {"INSERT INTO Feeding VALUES ('through a trigger')", true},
        {"DELETE FROM Watched", true}, // the whole table at once
        {"DELETE FROM Keyed", true},
        {"ALTER TABLE Other ADD COLUMN Extra TEXT", true}, // any change of the schema
        {"INSERT INTO Other (Name) VALUES ('y')", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const auto before = stamp();
        ASSERT_TRUE(before);
        m_own->Execute(QString::fromLatin1(c.statement));
        const auto after = stamp();
        ASSERT_TRUE(after);
        EXPECT_EQ(*before != *after, c.moves);
    }
}

TEST_F(SqliteChangeWatchTest, AnyCommitOfAnotherConnectionMovesTheStamp)
{
    const auto other = m_own->openSibling();
    const auto before = stamp();
    EXPECT_EQ(stamp(), before);
    other->Execute(QStringLiteral("INSERT INTO Other (Name) VALUES ('x')"));
    const auto after = stamp();
    EXPECT_NE(after, before);
    EXPECT_EQ(stamp(), after);
    // Its uncommitted writes do not; its commit does.
    other->BeginTrans();
    other->Execute(QStringLiteral("UPDATE Watched SET Name = 'z' WHERE Id = 1"));
    EXPECT_EQ(stamp(), after);
    other->CommitTrans();
    EXPECT_NE(stamp(), after);
}

TEST_F(SqliteChangeWatchTest, AWriteInATransactionMovesTheStampAgainWhenTheTransactionEnds)
{
    // A reader on another connection that read while the write was uncommitted read the rows
    // without it: the end of the transaction tells it again. The first stamp is taken after the
    // write, when the session is not watched yet: its transaction's end counts all the same.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        m_own->BeginTrans();
        m_own->Execute(QStringLiteral("UPDATE Watched SET Name = Name || '1'"));
        const auto inside = stamp();
        commit ? m_own->CommitTrans() : m_own->RollbackTrans();
        EXPECT_NE(stamp(), inside);
    }
    // A transaction that wrote no watched table ends without moving it.
    m_own->BeginTrans();
    m_own->Execute(QStringLiteral("INSERT INTO Other (Name) VALUES ('x')"));
    const auto inside = stamp();
    m_own->CommitTrans();
    EXPECT_EQ(stamp(), inside);
}

TEST_F(SqliteChangeWatchTest, TheWatchBelongsToTheSessionNotToTheConnection)
{
    // A session closed by its connection goes back to the pool with its watch: what a client of
    // the pooled session writes is seen by whoever took the stamp before.
    const auto before = stamp();
    m_own->Close();
    const auto client = open(); // the pooled session again
    EXPECT_EQ(stampOf(*client), before);
    client->Execute(QStringLiteral("DELETE FROM Watched WHERE Id = 1"));
    client->Close();
    m_own = open();
    EXPECT_NE(stamp(), before);
    // Two sessions open at once are watched apart, each stamp naming its own.
    const auto second = open();
    EXPECT_NE(stampOf(*second)->watch, stamp()->watch);
}

TEST_F(SqliteChangeWatchTest, NoStampOnAServerWithoutTheSignal)
{
    auto odbc = Connection::create();
    odbc->Open(connectionString(Backend::Odbc));
    EXPECT_FALSE(SqliteChangeWatch::stamp(odbc->session(), {"Watched"}));
}
