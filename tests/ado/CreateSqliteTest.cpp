/*
 * Checks createDatabase by its results: the file's permissions, its refusal to replace an existing
 * file, and the rows and tables found when the new database is opened through ado::Connection.
 */
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/SampleDatabase.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using quorvane::test::createDatabase;

class CreateSqliteTest : public quorvane::test::IsolatedTest { };

TEST_F(CreateSqliteTest, MakesAPrivateDatabaseAndNeverOverwritesOne)
{
    // Nothing here makes the directory "new", so createDatabase has to.
    const auto file = dir() / "new" / "app.sqlite3";
    createDatabase(file);
    struct stat st { };
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // st_mode also holds the file type, so it is masked to the permission bits; 0600 lets only the
    // owner read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_THROW(createDatabase(file), std::runtime_error);

    auto c = ado::Connection::create();
    c->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(QString::fromStdString(file.string())));
    EXPECT_EQ(vb::CLng(c->Execute(QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain"))->Fields(0).Value()), 32);
    auto kinds = c->Execute(QStringLiteral(
        "SELECT COUNT(DISTINCT DefaultType) FROM qsysDefaultsMain WHERE AppDefaultType = 'Building Notice'"));
    EXPECT_EQ(vb::CLng(kinds->Fields(0).Value()), 7); // every kind of default
}

TEST_F(CreateSqliteTest, AnEmptyDatabaseHasTheTablesWithoutTheSeed)
{
    const auto file = dir() / "empty.sqlite3";
    createDatabase(file, true);
    auto c = ado::Connection::create();
    c->Open(QStringLiteral("Provider=SQLite;Data Source=%1").arg(QString::fromStdString(file.string())));
    EXPECT_EQ(vb::CLng(c->Execute(QStringLiteral("SELECT COUNT(*) FROM zstblAddToSQL"))->Fields(0).Value()), 0);
    // sysobjects is SQL Server's catalogue name, so the SQLite schema must supply it for this
    // query to work.
    EXPECT_EQ(
        vb::CLng(c->Execute(QStringLiteral("SELECT COUNT(*) FROM sysobjects WHERE type = 'U'"))->Fields(0).Value()), 7);
}
