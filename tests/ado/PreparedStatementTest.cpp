// Statements are kept prepared between runs; what must hold although they are reused.
#include "AdoTestDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::errorOf;

namespace {

class PreparedStatementTest : public AdoBackendTest { };

} // namespace

TEST_P(PreparedStatementTest, EachTextRunsItselfHoweverManyAreKept)
{
    auto c = open();
    // Texts of equal length built one after another, more of them than are kept: each runs as
    // written, never as a kept statement that happened to sit where it did.
    for (int round = 0; round < 2; ++round) {
        for (int i = 10; i < 90; ++i) {
            const QString text = QStringLiteral("SELECT %1 AS n").arg(i);
            ASSERT_EQ(vb::CLng(c->Execute(text)->Fields(0).Value()), i) << text.toStdString();
        }
    }
}

TEST_P(PreparedStatementTest, EveryMarkNeedsAValueOfItsOwnRun)
{
    auto c = open();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM qsysSequences WHERE SequenceName = ? OR StepInterval = ?");
    EXPECT_EQ(vb::CLng(c->Execute(sql, {QStringLiteral("BCRefNo"), int32_t(0)})->Fields(0).Value()), 2);
    // The values of the run before are not taken for the marks left without one.
    EXPECT_EQ(errorOf([&] { c->Execute(sql, {QStringLiteral("BCRefNo")}); }), err::ParameterMissing);
    EXPECT_EQ(errorOf([&] { c->Execute(sql); }), err::ParameterMissing);
    EXPECT_EQ(errorOf([&] { c->Execute(sql, {int32_t(1), int32_t(2), int32_t(3)}); }), err::ArgumentsWrong);
    EXPECT_EQ(vb::CLng(c->Execute(sql, {QStringLiteral("PlanRefNo"), int32_t(5)})->Fields(0).Value()), 1);
}

TEST_P(PreparedStatementTest, AnEmptyStringIsStoredAsEmptyTextNotNull)
{
    auto c = open();
    int32_t changed = 0;
    c->Execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES (?, 0)"),
               {vb::Variant(QString())}, &changed); // a string never given storage
    EXPECT_EQ(changed, 1);
    auto rs = c->Execute(QStringLiteral("SELECT COUNT(*) FROM qsysSequences WHERE SequenceName = ''"));
    EXPECT_EQ(vb::CLng(rs->Fields(0).Value()), 1);
}

TEST_P(PreparedStatementTest, AChangedTableIsDescribedAfresh)
{
    auto c = open();
    const QString sql = QStringLiteral("SELECT * FROM AssociatedApps");
    const int32_t before = c->Execute(sql)->Fields().Count();
    c->Execute(QStringLiteral("ALTER TABLE AssociatedApps ADD COLUMN Remarks VARCHAR(40) NULL"));
    auto rs = c->Execute(sql);
    ASSERT_EQ(rs->Fields().Count(), before + 1);
    EXPECT_EQ(rs->Fields(before).Name(), QStringLiteral("Remarks"));
    EXPECT_EQ(rs->Fields(before).DefinedSize(), 40);
    EXPECT_TRUE(rs->Fields(QStringLiteral("Remarks")).Value().isNull());
}

QUORVANE_BOTH_BACKENDS(PreparedStatementTest);
