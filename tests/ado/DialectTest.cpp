#include "platform/ado/Dialect.h"

#include <gtest/gtest.h>

using ado::Dialect;

TEST(DialectTest, SqlServerTexts)
{
    const Dialect& d = Dialect::sqlServer();
    EXPECT_EQ(d.quoteIdentifier(QStringLiteral("odd]name")), QStringLiteral("[odd]]name]"));
    EXPECT_EQ(d.qualify(QStringLiteral("dbo"), QStringLiteral("qsysSequences")), QStringLiteral("[dbo].[qsysSequences]"));
    EXPECT_EQ(d.qualify(QString(), QStringLiteral("Applications")), QStringLiteral("[Applications]"));
    EXPECT_EQ(d.tableReference(QStringLiteral("\"dbo\".\"qsysDefaultsMain\"")), QStringLiteral("[dbo].[qsysDefaultsMain]"));
    EXPECT_EQ(d.tableReference(QStringLiteral("Quorvane.dbo.AssociatedApps")), QStringLiteral("[Quorvane].[dbo].[AssociatedApps]"));
    EXPECT_EQ(d.selectTop(10, QStringLiteral("*"), QStringLiteral("FROM Applications")),
              QStringLiteral("SELECT TOP 10 * FROM Applications"));
    EXPECT_EQ(d.drawNextNumber(QStringLiteral("dbo"), QStringLiteral("qsysSequences"), QStringLiteral("CurrentValue"),
                               QStringLiteral("StepInterval"), QStringLiteral("SequenceName")),
              QStringLiteral("UPDATE [dbo].[qsysSequences] SET [CurrentValue] = [CurrentValue] + [StepInterval] "
                             "OUTPUT inserted.[CurrentValue] WHERE [SequenceName] = ?"));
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
              QStringLiteral("WITH draw AS (SELECT 1) UPDATE \"qsysSequences\" SET \"CurrentValue\" = \"CurrentValue\" + \"StepInterval\" "
                             "WHERE \"SequenceName\" = ? RETURNING \"CurrentValue\""));
}

TEST(DialectTest, QualifiedNamesSplitAtDotsOutsideDelimiters)
{
    EXPECT_EQ(Dialect::splitQualifiedName(QStringLiteral("[a.b].\"c\"\"d\".e")), (QStringList{"a.b", "c\"d", "e"}));
}
