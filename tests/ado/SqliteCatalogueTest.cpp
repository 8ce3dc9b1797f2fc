/*
 * Runs queries written for SQL Server's catalogue and functions through ado connections and checks
 * what comes back. The catalogue tests are parameterised over the backends, while the function
 * tests always open SQLite, with extra connection options where a case needs them. Most checks go
 * through one helper that turns a single value into an integer; text, dates and NULL are read from
 * the recordset itself.
 */
#include "AdoTestDatabase.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::AdoTest;
using quorvane::test::Backend;

namespace {

// The engine's permission check, as it asks SQL Server.
const QString insertGrants =
    QStringLiteral("SELECT COUNT(*) FROM sysprotects INNER JOIN sysobjects ON sysobjects.id = sysprotects.id "
                   "WHERE sysobjects.name = ? AND sysprotects.action = 195");
// The sum tells how many of the two roles are held: 2 for both, 1 for one of them, 0 for neither.
const QString membership = QStringLiteral("select is_member('db_owner') + IS_SRVROLEMEMBER('sysadmin')");

int32_t scalar(Connection& c, const QString& sql, const std::vector<vb::Variant>& parameters = {})
{
    return vb::CLng(quorvane::test::SampleDatabase::scalar(c, sql, parameters));
}

class CatalogueViewsTest : public AdoBackendTest { };
class SqliteFunctionsTest : public AdoTest {
protected:
    // The options are appended as they are, with no separator put in between, so each one brings
    // its own closing semicolon.
    std::shared_ptr<Connection> open(const QString& options = {})
    {
        auto c = Connection::create();
        c->Open(connectionString(Backend::Sqlite) + options);
        return c;
    }
};

} // namespace

TEST_P(CatalogueViewsTest, SysobjectsFindsTablesWithoutCaseAndSysprotectsIsEmpty)
{
    auto c = open();
    auto rs = c->Execute(QStringLiteral("SELECT id, name, type FROM sysobjects WHERE name = ?"),
                         {QStringLiteral("APPLICATIONS")});
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields(QStringLiteral("name")).Value(), vb::Variant(QStringLiteral("Applications")));
    EXPECT_EQ(rs->Fields(QStringLiteral("type")).Value(), vb::Variant(QStringLiteral("U")));
    // The join over an empty sysprotects counts 0 rather than failing for want of the table.
    EXPECT_EQ(scalar(*c, insertGrants, {QStringLiteral("Applications")}), 0);
    // Each connection has its own views; a sibling finds them as well.
    EXPECT_EQ(scalar(*c->openSibling(),
                     QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE type = 'U' AND name = 'qsysSequences'")),
              1);
}

TEST_P(CatalogueViewsTest, ADatabaseThatDefinesGrantsKeepsThem)
{
    {
        // The block lets go of the first connection before the second is opened. Within it the
        // insert has to name main.sysprotects to get past the connection's own one.
        auto c = open();
        c->Execute(
            QStringLiteral("CREATE TABLE sysprotects (id INTEGER, uid INTEGER, action INTEGER, protecttype INTEGER)"));
        // This connection's own empty sysprotects hides the new table until it reconnects.
        c->Execute(QStringLiteral(
            "INSERT INTO main.sysprotects SELECT id, 0, 195, 205 FROM sysobjects WHERE name = 'Applications'"));
    }
    auto c = open();
    EXPECT_EQ(scalar(*c, insertGrants, {QStringLiteral("applications")}), 1);
}

TEST_F(SqliteFunctionsTest, TheFileOwnerHoldsEveryRoleUnlessTheConnectionNamesItsRoles)
{
    EXPECT_EQ(scalar(*open(), membership), 2);
    EXPECT_EQ(scalar(*open(QStringLiteral("Roles=db_datareader,public;")), membership), 0);
    // Role names match without case: db_owner is held and sysadmin is not, so 1 + 0 = 1.
    EXPECT_EQ(scalar(*open(QStringLiteral("Roles=DB_OWNER;")), membership), 1);
    // An empty list still counts as naming the roles, so it gives none instead of the owner's
    // default of 2.
    EXPECT_EQ(scalar(*open(QStringLiteral("Roles=;")), membership), 0);
}

TEST_F(SqliteFunctionsTest, SqlServerFunctionsForConfiguredExpressions)
{
    auto c = open();
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT LEN('ab  ')")), 2);
    // Characters are counted, not bytes, and the trailing space is dropped: "Søn " gives 3.
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT LEN(?)"), {QStringLiteral("Søn ")}), 3);
    EXPECT_TRUE(c->Execute(QStringLiteral("SELECT LEN(NULL)"))->Fields(0).Value().isNull());
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT ISNULL(NULL, 7)")), 7);
    EXPECT_EQ(scalar(*c, QStringLiteral("SELECT ISNULL(3, 7)")), 3);
    // Only a call may be treated as ISNULL. The same letters in a string or a quoted name stay as
    // they are, so the text 'ISNULL(' joined to the column's 1 gives "ISNULL(1".
    EXPECT_EQ(
        c->Execute(QStringLiteral("SELECT 'ISNULL(' || \"isnull(\" FROM (SELECT 1 AS \"isnull(\")"))->Fields(0).Value(),
        vb::Variant(QStringLiteral("ISNULL(1")));
    // GETDATE() gives what the date columns accept, and reads back as a date.
    c->Execute(QStringLiteral("UPDATE Applications SET DateValid = GETDATE() WHERE AltRef = 'FP/06/0041'"));
    auto rs = c->Execute(QStringLiteral("SELECT DateValid FROM Applications WHERE AltRef = 'FP/06/0041'"));
    EXPECT_EQ(rs->Fields(0).Value().kind(), vb::Variant::Kind::Date);
}

QUORVANE_BOTH_BACKENDS(CatalogueViewsTest);
