#include "AdoTestDatabase.h"
#include "tests/fixtures/ado/FailingStatements.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::AdoTest;
using quorvane::test::Backend;
using quorvane::test::caught;
using quorvane::test::FailingStatements;

namespace {

class TransactionTest : public AdoBackendTest {
protected:
    int32_t count(Connection& c, const QString& sequence)
    {
        return quorvane::test::SampleDatabase::sequenceValue(c, sequence);
    }
    void bump(Connection& c)
    {
        c.Execute(
            QStringLiteral("UPDATE qsysSequences SET CurrentValue = CurrentValue + 1 WHERE SequenceName = 'BCRefNo'"));
    }
};

const vb::Error injected(static_cast<int32_t>(0x80004005u), QStringLiteral("General network error."),
                         QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"));

} // namespace

// A begin that fails leaves no transaction; a commit that fails leaves the transaction open for
// its owner to roll back; a failing statement inside one leaves it as it was.
TEST_P(TransactionTest, FailedTransactionControlLeavesAStateTheOwnerCanFinish)
{
    auto c = open();
    auto reader = c->openSibling();
    const int32_t before = count(*reader, QStringLiteral("BCRefNo"));
    FailingStatements faults;

    faults.failMatching(QStringLiteral("BEGIN TRANSACTION"), injected);
    const auto beginFailure = caught([&] { c->BeginTrans(); });
    ASSERT_TRUE(beginFailure);
    EXPECT_EQ(beginFailure->description(), injected.description());
    EXPECT_FALSE(c->InTransaction());
    c->BeginTrans(); // the next one begins
    bump(*c);

    faults.failMatching(QStringLiteral("UPDATE"), injected);
    EXPECT_TRUE(caught([&] { bump(*c); }));
    EXPECT_TRUE(c->InTransaction());

    faults.failMatching(QStringLiteral("COMMIT TRANSACTION"), injected);
    EXPECT_EQ(caught([&] { c->CommitTrans(); })->number(), injected.number());
    EXPECT_TRUE(c->InTransaction());
    EXPECT_EQ(count(*reader, QStringLiteral("BCRefNo")), before);
    c->RollbackTrans();
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(count(*c, QStringLiteral("BCRefNo")), before);

    // Only the statements of callers are seen: a sibling's opening sends none.
    EXPECT_EQ(faults.sent().count(QStringLiteral("BEGIN TRANSACTION")), 2);
    EXPECT_EQ(faults.sent().back(), QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?"));
}

TEST_P(TransactionTest, TheNthStatementFailsAndNothingReachesTheDatabase)
{
    auto c = open();
    FailingStatements faults;
    faults.failNth(2, injected);
    bump(*c);
    EXPECT_TRUE(caught([&] { bump(*c); }));
    bump(*c);
    EXPECT_EQ(count(*c, QStringLiteral("BCRefNo")), 43); // 41 and two of the three
    EXPECT_EQ(faults.failedStatement(), faults.sent()[1]);
}

QUORVANE_BOTH_BACKENDS(TransactionTest);

// On SQLite a transaction takes the write lock when it begins, even before it writes: a second
// writer waits for it for its command timeout instead of failing at its first write, and when
// the wait runs out the error names the lock and the file.
TEST_F(AdoTest, AWriterWaitsForTheLockAndTheErrorNamesTheFile)
{
    auto first = Connection::create();
    first->Open(connectionString(Backend::Sqlite));
    auto second = Connection::create();
    second->setCommandTimeout(1);
    second->Open(connectionString(Backend::Sqlite));

    first->BeginTrans();
    first->Execute(QStringLiteral("SELECT COUNT(*) FROM qsysSequences")); // it has only read so far
    const auto locked = caught([&] { second->BeginTrans(); });
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->number(), err::Unspecified);
    EXPECT_TRUE(locked->description().startsWith(QStringLiteral("database is locked")))
        << locked->description().toStdString();
    EXPECT_TRUE(locked->description().contains(QString::fromStdString(databaseFile().string())));
    EXPECT_FALSE(second->InTransaction());

    first->CommitTrans();
    second->BeginTrans();
    second->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 0"));
    second->CommitTrans();
}
