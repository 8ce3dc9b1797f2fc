#include "platform/ado/Dialect.h"

#include <gtest/gtest.h>

using ado::Dialect;

TEST(DialectTest, SqlServerTexts)
{
    const Dialect& d = Dialect::sqlServer();
    EXPECT_EQ(d.quoteIdentifier(QStringLiteral("odd]name")), QStringLiteral("[odd]]name]"));
    EXPECT_EQ(d.qualify(QStringLiteral("dbo"), QStringLiteral("qsysSequences")),
              QStringLiteral("[dbo].[qsysSequences]"));
    EXPECT_EQ(d.qualify(QString(), QStringLiteral("Applications")), QStringLiteral("[Applications]"));
    EXPECT_EQ(d.tableReference(QStringLiteral("\"dbo\".\"qsysDefaultsMain\"")),
              QStringLiteral("[dbo].[qsysDefaultsMain]"));
    EXPECT_EQ(d.selectTop(10, QStringLiteral("*"), QStringLiteral("FROM Applications")),
              QStringLiteral("SELECT TOP 10 * FROM Applications"));
    EXPECT_EQ(d.selectDefaultDatabase(), QStringLiteral("SELECT DB_NAME()"));
}

// Catalogue and server names keep their places; an empty owner stays empty, since dropping it
// would make the catalogue read as the owner. SQLite names the table alone.
TEST(DialectTest, QualifiedTableReferencesKeepEveryPart)
{
    struct Case {
        const char* text;
        const char* sqlServer;
        const char* sqlite;
    };
    const Case cases[] = {
        {"Applications", "[Applications]", "\"Applications\""},
        {"dbo.Applications", "[dbo].[Applications]", "\"Applications\""},
        {"Quorvane.dbo.AssociatedApps", "[Quorvane].[dbo].[AssociatedApps]", "\"AssociatedApps\""},
        {"Quorvane..Applications", "[Quorvane]..[Applications]", "\"Applications\""},
        {"[Quorvane].[].[Applications]", "[Quorvane]..[Applications]", "\"Applications\""},
        {"Branch.Quorvane.dbo.Applications", "[Branch].[Quorvane].[dbo].[Applications]", "\"Applications\""},
        {"Branch.Quorvane..Applications", "[Branch].[Quorvane]..[Applications]", "\"Applications\""},
        {"[Branch]..dbo.[odd]]name]", "[Branch]..[dbo].[odd]]name]", "\"odd]name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Dialect::sqlServer().tableReference(QString::fromUtf8(c.text)), QString::fromUtf8(c.sqlServer));
        EXPECT_EQ(Dialect::sqlite().tableReference(QString::fromUtf8(c.text)), QString::fromUtf8(c.sqlite));
    }
}

// On SQL Server the new value comes out through a table variable, which an enabled trigger on
// the counters' table allows where a bare OUTPUT clause is refused; the batch's only result is
// the row read from the variable, none when no counter has the key.
TEST(DialectTest, SqlServerDrawGoesThroughATableVariable)
{
    const QString draw = Dialect::sqlServer().drawNextNumber(
        QStringLiteral("dbo"), QStringLiteral("qsysSequences"), QStringLiteral("CurrentValue"),
        QStringLiteral("StepInterval"), QStringLiteral("SequenceName"));
    EXPECT_EQ(draw,
              QStringLiteral("DECLARE @nocount int; SET @nocount = @@OPTIONS & 512; SET NOCOUNT ON; "
                             "DECLARE @drawn TABLE (NewValue bigint); "
                             "UPDATE [dbo].[qsysSequences] SET [CurrentValue] = [CurrentValue] + [StepInterval] "
                             "OUTPUT inserted.[CurrentValue] INTO @drawn (NewValue) "
                             "WHERE [SequenceName] = CAST(? AS varchar(8000)); "
                             "SELECT NewValue AS [CurrentValue] FROM @drawn; "
                             "IF @nocount = 0 SET NOCOUNT OFF"));
    // One ? mark: the key, made varchar as the key column is, so that the server seeks it.
    EXPECT_EQ(draw.count(u'?'), 1);
}

// The optimistic check compares a date as its column stores it: on SQL Server the value goes to
// datetime or smalldatetime first (the driver sends datetime2, which a datetime of 1/300 s never
// equals); datetime2 and columns of unknown type compare as they are; SQLite compares points in
// time.
TEST(DialectTest, DatesCompareAsTheirColumnsStoreThem)
{
    struct Case {
        const char* declaredType;
        const char* sqlServer;
        const char* sqlite;
    };
    const Case cases[] = {
        {"datetime", "[Made] = CAST(? AS datetime)", "julianday(\"Made\") = julianday(?)"},
        {"smalldatetime", "[Made] = CAST(? AS smalldatetime)", "julianday(\"Made\") = julianday(?)"},
        {"datetime2", "[Made] = ?", "julianday(\"Made\") = julianday(?)"},
        {"DATETIME", "[Made] = CAST(? AS datetime)", "julianday(\"Made\") = julianday(?)"},
        {"datetime2(3)", "[Made] = ?", "julianday(\"Made\") = julianday(?)"},
        {"", "[Made] = ?", "julianday(\"Made\") = julianday(?)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaredType);
        const std::vector<Dialect::ReadValue> read{
            {QStringLiteral("Made"), false, true, QString::fromLatin1(c.declaredType)}};
        EXPECT_EQ(Dialect::sqlServer().deleteRow(QStringLiteral("[dbo].[T]"), read),
                  QStringLiteral("DELETE FROM [dbo].[T] WHERE ") + QString::fromLatin1(c.sqlServer));
        EXPECT_EQ(Dialect::sqlite().deleteRow(QStringLiteral("\"T\""), read),
                  QStringLiteral("DELETE FROM \"T\" WHERE ") + QString::fromLatin1(c.sqlite));
    }
    // A column that is not a date compares as it is, whatever its name says.
    EXPECT_EQ(Dialect::sqlServer().deleteRow(QStringLiteral("[dbo].[T]"),
                                             {{QStringLiteral("Made"), false, false, QStringLiteral("datetime")}}),
              QStringLiteral("DELETE FROM [dbo].[T] WHERE [Made] = ?"));
}

TEST(DialectTest, SqliteTextsDropTheOwner)
{
    const Dialect& d = Dialect::sqlite();
    EXPECT_EQ(d.quoteIdentifier(QStringLiteral("odd\"name")), QStringLiteral("\"odd\"\"name\""));
    EXPECT_EQ(d.qualify(QStringLiteral("dbo"), QStringLiteral("qsysSequences")), QStringLiteral("\"qsysSequences\""));
    EXPECT_EQ(d.tableReference(QStringLiteral("[dbo].[qsysDefaultsMain]")), QStringLiteral("\"qsysDefaultsMain\""));
    EXPECT_EQ(d.selectTop(10, QStringLiteral("*"), QStringLiteral("FROM Applications WHERE AltRef LIKE '%3'")),
              QStringLiteral("SELECT * FROM Applications WHERE AltRef LIKE '%3' LIMIT 10"));
    EXPECT_EQ(d.drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"), QStringLiteral("CurrentValue"),
                               QStringLiteral("StepInterval"), QStringLiteral("SequenceName")),
              QStringLiteral("WITH draw AS (SELECT 1) UPDATE \"qsysSequences\" SET \"CurrentValue\" = \"CurrentValue\" "
                             "+ \"StepInterval\" "
                             "WHERE \"SequenceName\" = ? RETURNING \"CurrentValue\""));
}

TEST(DialectTest, QualifiedNamesSplitAtDotsOutsideDelimiters)
{
    EXPECT_EQ(Dialect::splitQualifiedName(QStringLiteral("[a.b].\"c\"\"d\".e")), (QStringList{"a.b", "c\"d", "e"}));
}

// The row statements of both servers: the optimistic check compares what was read, Null with
// IS NULL, and dates on SQLite as points in time, since SQLite keeps them as text of more than
// one form.
TEST(DialectTest, RowStatementsOfBothServers)
{
    const std::vector<Dialect::ReadValue> read{{QStringLiteral("Id"), false, false, QString()},
                                               {QStringLiteral("Note"), true, false, QString()},
                                               {QStringLiteral("Made"), false, true, QString()}};
    struct Case {
        const Dialect& dialect;
        QString insert, insertDefaults, selectByKey, update, remove;
    };
    const Case cases[] = {
        {Dialect::sqlServer(), QStringLiteral("INSERT INTO [dbo].[T] ([A], [odd]]b]) VALUES (?, ?)"),
         QStringLiteral("INSERT INTO [dbo].[T] DEFAULT VALUES"),
         QStringLiteral("SELECT [A], [B] FROM [dbo].[T] WHERE [K1] = ? AND [K2] = ?"),
         QStringLiteral("UPDATE [dbo].[T] SET [A] = ? WHERE [Id] = ? AND [Note] IS NULL AND [Made] = ?"),
         QStringLiteral("DELETE FROM [dbo].[T] WHERE [Id] = ? AND [Note] IS NULL AND [Made] = ?")},
        {Dialect::sqlite(), QStringLiteral("INSERT INTO \"T\" (\"A\", \"odd]b\") VALUES (?, ?)"),
         QStringLiteral("INSERT INTO \"T\" DEFAULT VALUES"),
         QStringLiteral("SELECT \"A\", \"B\" FROM \"T\" WHERE \"K1\" = ? AND \"K2\" = ?"),
         QStringLiteral(
             "UPDATE \"T\" SET \"A\" = ? WHERE \"Id\" = ? AND \"Note\" IS NULL AND julianday(\"Made\") = julianday(?)"),
         QStringLiteral(
             "DELETE FROM \"T\" WHERE \"Id\" = ? AND \"Note\" IS NULL AND julianday(\"Made\") = julianday(?)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect.name().toStdString());
        const QString table = c.dialect.qualify(QStringLiteral("dbo"), QStringLiteral("T"));
        EXPECT_EQ(c.dialect.insert(table, {QStringLiteral("A"), QStringLiteral("odd]b")}), c.insert);
        EXPECT_EQ(c.dialect.insert(table, {}), c.insertDefaults);
        EXPECT_EQ(c.dialect.selectByKey(table, {QStringLiteral("A"), QStringLiteral("B")},
                                        {QStringLiteral("K1"), QStringLiteral("K2")}),
                  c.selectByKey);
        EXPECT_EQ(c.dialect.updateRow(table, {QStringLiteral("A")}, read), c.update);
        EXPECT_EQ(c.dialect.deleteRow(table, read), c.remove);
        EXPECT_EQ(c.dialect.selectTable(table), QStringLiteral("SELECT * FROM ") + table);
    }
}
