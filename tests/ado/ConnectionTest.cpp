/*
 * Exercises ado::Connection from opening to closing, against a seeded sample database and for each
 * backend the suite is instantiated with. Most tests take an open connection from open(); those
 * about the opening itself start from Connection::create() and pass a connection string. Expected
 * failures mostly go through errorOf, which turns a thrown error into its number and gives 0 when
 * nothing was thrown. Seeded values are asserted exactly, and one test commits 99 to the BCRefNo
 * counter while another expects it to start at 41, so each test needs a freshly seeded database.
 */
#include "AdoTestDatabase.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Recordset.h"
#include "platform/com/MemberTable.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::Backend;
using quorvane::test::errorOf;

namespace {

class ConnectionTest : public AdoBackendTest { };

int32_t sequenceValue(Connection& c, const QString& name)
{
    return quorvane::test::SampleDatabase::sequenceValue(c, name);
}

} // namespace

TEST_P(ConnectionTest, OpensTheSeededDatabaseAndReadsItsApplicationsAndRecordTypes)
{
    auto c = open();
    EXPECT_EQ(c->State(), adStateOpen);
    // Holds for every value of GetParam(), so the SQL in these tests can be SQLite's on either
    // backend.
    EXPECT_EQ(c->dialect().isSqlite(), true);

    auto apps =
        c->Execute(QStringLiteral("SELECT ApplicationCode, KeyTableName FROM zstblAddToSQL ORDER BY ApplicationCode"));
    std::vector<std::pair<QString, QString>> seen;
    // Fields are found by name without regard to case: the lower-case name here reaches the column
    // selected as ApplicationCode.
    for (; !apps->Eof(); apps->MoveNext())
        seen.emplace_back(vb::CStr(apps->Fields(QStringLiteral("applicationcode")).Value()),
                          vb::CStr(apps->Fields(QStringLiteral("KeyTableName")).Value()));
    EXPECT_EQ(seen,
              (std::vector<std::pair<QString, QString>>{{"TC", "Applications"}, {"TP", "Planning_Applications"}}));

    // Application codes compare without case, as under SQL Server's default collation.
    auto types =
        c->Execute(QStringLiteral("SELECT COUNT(DISTINCT AppDefaultType) FROM qsysDefaultsMain WHERE AppCode = ?"),
                   {QStringLiteral("tc")});
    EXPECT_EQ(vb::CLng(types->Fields(0).Value()), 2);
}

TEST_P(ConnectionTest, UnopenedAndClosedConnectionsRefuseWork)
{
    auto c = Connection::create();
    EXPECT_EQ(c->State(), adStateClosed);
    // Work on a closed connection gives 3709, but closing it gives 3704, so a caller can tell the
    // two apart.
    EXPECT_EQ(errorOf([&] { c->Execute(QStringLiteral("SELECT 1")); }), 3709);
    EXPECT_EQ(errorOf([&] { c->Close(); }), 3704);
    EXPECT_EQ(errorOf([&] { c->Open(); }), err::Unspecified); // no connection string

    c->setConnectionString(connectionString());
    c->Open();
    // While open, both a new string and a second Open give 3705, and neither may disturb the
    // connection: the plain Close below would throw if it had been closed.
    EXPECT_EQ(errorOf([&] { c->setConnectionString(QStringLiteral("Provider=SQLite;Data Source=x")); }), 3705);
    EXPECT_EQ(errorOf([&] { c->Open(); }), 3705);
    c->Close();
    EXPECT_EQ(errorOf([&] { c->Close(); }), 3704);
    c->Open(); // reopens with the string it keeps
    EXPECT_EQ(c->State(), adStateOpen);
}

TEST_P(ConnectionTest, AMissingDatabaseFileIsAnErrorNotANewDatabase)
{
    auto c = Connection::create();
    const QString missing = QString::fromStdString((dir() / "missing.sqlite3").string());
    // The other backend's string has its file path swapped, which works only if connectionString()
    // spells the path as databaseFile() does and ends with a separator, since NoCreat=1 is
    // appended directly. That option stops the SQLite ODBC driver from creating a missing file.
    const QString cs = GetParam() == Backend::Sqlite
        ? QStringLiteral("Provider=SQLite;Data Source=%1").arg(missing)
        : connectionString().replace(QString::fromStdString(databaseFile().string()), missing)
            + QStringLiteral("NoCreat=1;");
    EXPECT_NE(errorOf([&] { c->Open(cs); }), 0);
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing.sqlite3"));
}

TEST_P(ConnectionTest, ExecuteBindsParametersAndCountsTheRowsItChanged)
{
    auto c = open();
    int32_t affected = -1;
    // The apostrophe would end a quoted literal and the accented letters would suffer from a wrong
    // encoding, so reading this back equal shows the value was kept whole.
    const QString text = QStringLiteral("O'Brien & Søn – Ünïcødé");
    auto none = c->Execute(QStringLiteral("UPDATE Applications SET APPLICANT_NAME = ?, COUNCIL = ? WHERE AppCode = ?"),
                           {text, vb::Variant(true), QStringLiteral("TC")}, &affected);
    EXPECT_EQ(affected, 2);
    EXPECT_EQ(none->State(), adStateClosed);

    // The key is in lower case and the stored one is FP/06/0040, so AltRef must compare without
    // case for a row to come back.
    auto rs = c->Execute(QStringLiteral("SELECT APPLICANT_NAME, COUNCIL FROM Applications WHERE AltRef = ?"),
                         {QStringLiteral("fp/06/0040")});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(0).Value(), vb::Variant(text));
    EXPECT_EQ(vb::CLng(rs->Fields(1).Value()), 1); // True is stored as 1

    // The condition names no column, so the count is either every row of the table, 2, or none: an
    // empty Variant and Null must both bind as NULL to give 2.
    auto nulls = c->Execute(QStringLiteral("SELECT COUNT(*) FROM Applications WHERE ? IS NULL AND ? IS NULL"),
                            {vb::Variant(), vb::Variant::null()});
    EXPECT_EQ(vb::CLng(nulls->Fields(0).Value()), 2);
}

TEST_P(ConnectionTest, DatabaseFailuresCarryTheProvidersNumberAndTheDatabasesMessage)
{
    auto c = open();
    struct Case {
        const char* statement;
        int32_t number;
    };
    // Each refused value has an AltRef of its own, X1 to X6, so a duplicate key cannot be the
    // cause; the duplicate is tried separately. 2006-02-30 has the right form but names no real
    // day, so a check of the pattern alone would let it through.
    const Case cases[] = {
        {"SELECT * FROM NoSuchTable", err::NoSuchTable},
        {"SELEC * FROM Applications", err::ErrorsInCommand},
        {"SELECT NoSuchColumn FROM Applications", err::ErrorsInCommand},
        // What SQL Server refuses, the SQLite schema's checks refuse too.
        {"INSERT INTO Applications (AltRef, POSTCODE) VALUES ('X1', 'TN1 4AB TOO LONG')", err::DataOverflow},
        {"INSERT INTO Applications (AltRef, RefNo) VALUES ('X2', 'forty')", err::CantConvertValue},
        {"INSERT INTO Applications (AltRef, DateReceived) VALUES ('X3', '2006-02-30')", err::CantConvertValue},
        {"INSERT INTO Applications (AltRef, DateReceived) VALUES ('X4', '14/03/2006')", err::CantConvertValue},
        {"INSERT INTO Applications (AltRef, LISTED) VALUES ('X5', 'yes')", err::CantConvertValue},
        {"INSERT INTO Applications (AltRef, COUNCIL) VALUES ('X6', 40000)", err::DataOverflow},
        {"INSERT INTO Applications (AltRef) VALUES ('FP/06/0040')", err::IntegrityViolation},
        {"INSERT INTO Applications (AltRef) VALUES (NULL)", err::IntegrityViolation},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.statement);
        try {
            c->Execute(QString::fromLatin1(k.statement));
            ADD_FAILURE() << "no error";
        } catch (const vb::Error& e) {
            EXPECT_EQ(e.number(), k.number) << e.description().toStdString();
            EXPECT_FALSE(e.description().isEmpty());
            // ODBC messages begin with bracketed component names; that prefix must be gone before
            // the text reaches a caller.
            EXPECT_FALSE(e.description().startsWith(u'['));
        }
    }
    // Values that fit are taken, converted as SQL Server converts them.
    EXPECT_EQ(errorOf([&] {
                  c->Execute(QStringLiteral("INSERT INTO Applications (AltRef, RefNo, LISTED, DateReceived, Fee) "
                                            "VALUES ('X7', '12', '1', '2006-03-14 10:00:00', '12.50')"));
              }),
              0);
}

TEST_P(ConnectionTest, ANestedTransactionIsRefusedAndOneWithoutBeginCannotEnd)
{
    auto c = open();
    EXPECT_EQ(errorOf([&] { c->CommitTrans(); }), err::NoTransaction);
    EXPECT_EQ(errorOf([&] { c->RollbackTrans(); }), err::NoTransaction);
    c->BeginTrans();
    EXPECT_TRUE(c->InTransaction());
    // A refused second begin leaves the first transaction open, so the single rollback below still
    // ends it.
    EXPECT_EQ(errorOf([&] { c->BeginTrans(); }), err::TransactionExists);
    EXPECT_TRUE(c->InTransaction());
    c->RollbackTrans();
    EXPECT_FALSE(c->InTransaction());
}

TEST_P(ConnectionTest, ASiblingReadsCommittedDataWhileATransactionIsLeftOpen)
{
    auto c = open();
    auto sibling = c->openSibling();
    EXPECT_EQ(sibling->State(), adStateOpen);

    c->BeginTrans();
    c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 99 WHERE SequenceName = 'BCRefNo'"));
    EXPECT_EQ(sequenceValue(*c, QStringLiteral("BCRefNo")), 99);
    // The sibling is outside the transaction: it sees the committed value, without waiting.
    EXPECT_EQ(sequenceValue(*sibling, QStringLiteral("BCRefNo")), 41);
    c->CommitTrans();
    EXPECT_EQ(sequenceValue(*sibling, QStringLiteral("BCRefNo")), 99);

    c->BeginTrans();
    c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 7 WHERE SequenceName = 'BCRefNo'"));
    c->Close(); // closing abandons the open transaction
    // 99 is the earlier commit; 7 would mean that Close had committed.
    EXPECT_EQ(sequenceValue(*sibling, QStringLiteral("BCRefNo")), 99);
}

TEST_P(ConnectionTest, TheAtomicDrawGivesEveryConnectionItsOwnNumber)
{
    auto a = open();
    auto b = a->openSibling();
    const QString draw = a->dialect().drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"),
                                                     QStringLiteral("CurrentValue"), QStringLiteral("StepInterval"),
                                                     QStringLiteral("SequenceName"));
    std::vector<int32_t> numbers;
    // The connections take turns, so from 41 with a step of 1 a draws 42, 44 and 46, and b draws
    // 43, 45 and 47. A number cached per connection would show up as a repeat.
    for (int i = 0; i < 3; ++i)
        for (auto* c : {a.get(), b.get()})
            numbers.push_back(vb::CLng(c->Execute(draw, {QStringLiteral("bcrefno")})->Fields(0).Value()));
    EXPECT_EQ(numbers, (std::vector<int32_t>{42, 43, 44, 45, 46, 47}));
    // A year sequence steps by 0.
    EXPECT_EQ(vb::CLng(a->Execute(draw, {QStringLiteral("YearDefault")})->Fields(0).Value()), 2006);
}

TEST_P(ConnectionTest, ARecordsetOnAConnectionStringHasAConnectionOfItsOwn)
{
    auto c = open();
    c->BeginTrans();
    c->Execute(QStringLiteral("DELETE FROM AssociatedApps"));
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("SELECT COUNT(*) AS n FROM AssociatedApps"), c->ConnectionString());
    // The uncommitted DELETE is invisible from outside: 1 row still counts, where sharing c would
    // give 0.
    EXPECT_EQ(vb::CLng(rs->Fields(QStringLiteral("N")).Value()), 1);
    auto own = rs->ActiveConnection();
    ASSERT_TRUE(own);
    EXPECT_NE(own.get(), c.get());
    // Closing the recordset also closes the connection it opened for itself; the pointer in own
    // keeps the object alive for the state check.
    rs->Close();
    EXPECT_EQ(own->State(), adStateClosed);
    c->RollbackTrans();
}

TEST_P(ConnectionTest, TheDefaultDatabaseOfASqliteFileIsMain)
{
    auto c = Connection::create();
    EXPECT_EQ(errorOf([&] { c->DefaultDatabase(); }), 3704);
    c->Open(connectionString());
    EXPECT_EQ(c->DefaultDatabase(), QStringLiteral("main"));
    // Late-bound clients read it by its ADO name.
    EXPECT_EQ(vb::CStr(c->invoke(QStringLiteral("DefaultDatabase"), com::CallKind::PropertyGet)),
              QStringLiteral("main"));
}

TEST_P(ConnectionTest, PasswordsNeverShowInTextsOrErrors)
{
    auto c = Connection::create();
    // With SQLite the password is added to the usual string; the other backend names a driver that
    // does not exist, so that Open fails and its message can be examined.
    const QString cs = GetParam() == Backend::Sqlite
        ? connectionString() + QStringLiteral("Password=s3cr3t-pw;")
        : QStringLiteral("Provider=MSDASQL;Driver={No Such Driver};UID=sa;PWD=s3cr3t-pw;");
    c->setConnectionString(cs);
    EXPECT_FALSE(c->maskedConnectionString().contains(QLatin1String("s3cr3t-pw")));
    EXPECT_TRUE(c->maskedConnectionString().contains(QLatin1String("****")));
    try {
        c->Open();
        EXPECT_FALSE(c->ConnectionString().contains(QLatin1String("s3cr3t-pw")));
    } catch (const vb::Error& e) {
        EXPECT_FALSE(e.description().contains(QLatin1String("s3cr3t-pw")));
    }
}

QUORVANE_BOTH_BACKENDS(ConnectionTest);
