// The data layer against a session that answers as SQL Server's ODBC driver does: no base
// table in the column descriptions, row counts that may be switched off, a deadlock's victim
// rolled back by the server.
#include "AdoTestDatabase.h"
#include "tests/fixtures/ado/FailingStatements.h"
#include "tests/fixtures/ado/SampleDatabase.h"
#include "tests/fixtures/ado/SqlServerDouble.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::caught;
using quorvane::test::SqlServerDouble;

namespace {

const QString insufficientBaseTable = QStringLiteral("Insufficient base table information for updating or refreshing.");

class SqlServerSessionTest : public AdoBackendTest {
protected:
    QString scalar(const QString& sql)
    {
        auto reader = Connection::create();
        {
            // Read past the double, straight from the file.
            const Session::Opener none = Session::setOpener({});
            reader->Open(connectionString());
            Session::setOpener(none);
        }
        return quorvane::test::SampleDatabase::scalarText(*reader, sql);
    }
};

// A table's column types are read from the server's catalogue once per session, and again only
// after a statement of the session failed (it may have met a table changed meanwhile) or changed
// the schema itself.
TEST_P(SqlServerSessionTest, ColumnTypesAreReadOncePerSession)
{
    SqlServerDouble server;
    auto c = open();
    const QStringList columns{QStringLiteral("AltRef"), QStringLiteral("DateReceived")};
    const auto bind = [&] {
        return ColumnValues::bound(*c, QStringLiteral("dbo"), QStringLiteral("Applications"), columns,
                                   {vb::Variant(QStringLiteral("A/1")), vb::Variant(QStringLiteral("05/03/2020"))});
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bind().size(), 2u);
    EXPECT_EQ(server.catalogueReads(), 1);

    EXPECT_TRUE(quorvane::test::caught([&] { c->Execute(QStringLiteral("SELECT Nonesuch FROM Applications")); }));
    bind();
    EXPECT_EQ(server.catalogueReads(), 2);
    c->Execute(QStringLiteral("CREATE TABLE Scratch (Id INTEGER)"));
    bind();
    bind();
    EXPECT_EQ(server.catalogueReads(), 3);
}

// The table comes from the source: a table opened by name, or the one table a plain SELECT
// reads, with its owner (and database) kept in every statement that writes.
TEST_P(SqlServerSessionTest, RecordsetsWriteWithoutBaseTablesFromTheDriver)
{
    SqlServerDouble server;
    auto c = open();
    ASSERT_EQ(&c->dialect(), &Dialect::sqlServer());

    auto sequences = Recordset::create();
    sequences->Open(QStringLiteral("\"dbo\".\"qsysSequences\""), c, adOpenStatic, adLockOptimistic, adCmdTable);
    EXPECT_TRUE(sequences->Fields(QStringLiteral("CurrentValue")).Attributes() & adFldUpdatable);
    sequences->Fields(QStringLiteral("CurrentValue")).setValue(57);
    sequences->Update();
    sequences->AddNew();
    sequences->Fields(QStringLiteral("SequenceName")).setValue(QStringLiteral("NewSeq"));
    sequences->Update();
    sequences->Delete();
    EXPECT_EQ(server.sentStartingWith(QStringLiteral("UPDATE")),
              QStringList{QStringLiteral("UPDATE [dbo].[qsysSequences] SET [CurrentValue] = ? WHERE [SequenceName] = ? "
                                         "AND [CurrentValue] = ? AND [StepInterval] = ? AND [StartValue] = ?")});
    EXPECT_EQ(server.sentStartingWith(QStringLiteral("INSERT")),
              QStringList{QStringLiteral("INSERT INTO [dbo].[qsysSequences] ([SequenceName]) VALUES (?)")});
    EXPECT_EQ(server.sentStartingWith(QStringLiteral("DELETE")).size(), 1);
    EXPECT_TRUE(server.sentStartingWith(QStringLiteral("DELETE FROM [dbo].[qsysSequences] WHERE")).size() == 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
              QStringLiteral("57"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM qsysSequences WHERE SequenceName = 'NewSeq'")),
              QStringLiteral("0"));

    // A statement over one table: its plain columns write, an expression does not.
    server.clear();
    auto record = Recordset::create();
    record->Open(
        QStringLiteral("SELECT AltRef, POSTCODE AS Code, UPPER(SITE_ADDRESS) AS Site FROM [dbo].[Applications] "
                       "WHERE AltRef = ?"),
        c, adOpenKeyset, adLockOptimistic, adCmdText, {vb::Variant(QStringLiteral("FP/06/0041"))});
    EXPECT_FALSE(record->Fields(QStringLiteral("Site")).Attributes() & adFldUpdatable);
    record->Fields(QStringLiteral("Code")).setValue(QStringLiteral("TN2 8QT"));
    record->Update();
    EXPECT_EQ(server.sentStartingWith(QStringLiteral("UPDATE")),
              QStringList{QStringLiteral(
                  "UPDATE [dbo].[Applications] SET [POSTCODE] = ? WHERE [AltRef] = ? AND [POSTCODE] = ?")});
    EXPECT_EQ(scalar(QStringLiteral("SELECT POSTCODE FROM Applications WHERE AltRef = 'FP/06/0041'")),
              QStringLiteral("TN2 8QT"));
    record->Fields(QStringLiteral("Site")).setValue(QStringLiteral("x"));
    EXPECT_EQ(caught([&] { record->Update(); })->description(), insufficientBaseTable);
    record->CancelUpdate();

    // A join says nothing of where its rows go: it reads, and refuses to write.
    auto joined = Recordset::create();
    joined->Open(QStringLiteral("SELECT a.AltRef, l.DescriptionOfLink FROM Applications a JOIN AssociatedApps l "
                                "ON l.AltRef1 = a.AltRef"),
                 c, adOpenKeyset, adLockOptimistic);
    ASSERT_FALSE(joined->Eof());
    joined->Fields(0).setValue(QStringLiteral("X"));
    EXPECT_EQ(caught([&] { joined->Update(); })->description(), insufficientBaseTable);
}

// With row counts switched off every count is -1: a write that depends on its count fails
// rather than passing for one that found its row.
TEST_P(SqlServerSessionTest, ACountOfMinusOneIsAnErrorWhereACountDecides)
{
    SqlServerDouble server;
    auto c = open();
    auto sequences = Recordset::create();
    sequences->Open(QStringLiteral("qsysSequences"), c, adOpenStatic, adLockOptimistic, adCmdTable);
    server.noCount();

    sequences->Fields(QStringLiteral("CurrentValue")).setValue(57);
    const auto update = caught([&] { sequences->Update(); });
    ASSERT_TRUE(update);
    EXPECT_NE(update->number(), err::RowChanged);
    EXPECT_TRUE(update->description().contains(QStringLiteral("did not report how many rows")));
    sequences->CancelUpdate();
    EXPECT_TRUE(caught([&] { sequences->Delete(); }));

    EXPECT_TRUE(caught([&] {
        c->executeCounted(QStringLiteral("DELETE FROM qsysSequences WHERE SequenceName = ?"),
                          std::vector<vb::Variant>{vb::Variant(QStringLiteral("nothing"))});
    }));
    // ADO's own Execute hands the count over as the server gave it.
    int32_t affected = 0;
    c->Execute(QStringLiteral("UPDATE qsysSequences SET StartValue = NULL WHERE 1 = 0"), {}, &affected);
    EXPECT_EQ(affected, -1);

    server.noCount(false);
    EXPECT_EQ(
        c->executeCounted(QStringLiteral("UPDATE qsysSequences SET StartValue = NULL"), std::vector<vb::Variant>{}),
        vb::CLng(vb::Variant(scalar(QStringLiteral("SELECT COUNT(*) FROM qsysSequences")))));
}

// The server has already rolled back a deadlock's victim: the caller's rollback in its catch
// block must not raise a second error that hides the first.
TEST_P(SqlServerSessionTest, ARollbackAfterADeadlockKeepsTheFirstError)
{
    SqlServerDouble server;
    auto c = open();
    server.deadlockOn(QStringLiteral("UPDATE qsysSequences"));
    std::optional<vb::Error> reported;
    try {
        c->BeginTrans();
        c->Execute(QStringLiteral("UPDATE Applications SET POSTCODE = 'X' WHERE AltRef = 'FP/06/0041'"));
        c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 99"));
        c->CommitTrans();
    } catch (const vb::Error& error) {
        c->RollbackTrans();
        reported = error;
    }
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->description(), SqlServerDouble::deadlockVictim().description());
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(server.sent().back(), QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT POSTCODE FROM Applications WHERE AltRef = 'FP/06/0041'")),
              QStringLiteral("TN2 7QT"));

    // The connection goes on: a new transaction begins and commits.
    c->BeginTrans();
    c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 99 WHERE SequenceName = 'BCRefNo'"));
    c->CommitTrans();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
              QStringLiteral("99"));

    // Without a deadlock a failed rollback is reported; one that never reached the server
    // leaves the transaction open, for a later rollback (or Close) to end.
    c->BeginTrans();
    c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 7 WHERE SequenceName = 'BCRefNo'"));
    {
        quorvane::test::FailingStatements faults;
        faults.failMatching(QStringLiteral("ROLLBACK TRANSACTION"), SqlServerDouble::noTransactionToRollBack());
        EXPECT_TRUE(caught([&] { c->RollbackTrans(); }));
        EXPECT_TRUE(c->InTransaction());
    }
    c->RollbackTrans();
    EXPECT_FALSE(c->InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'BCRefNo'")),
              QStringLiteral("99"));
}

QUORVANE_BOTH_BACKENDS(SqlServerSessionTest);

} // namespace
