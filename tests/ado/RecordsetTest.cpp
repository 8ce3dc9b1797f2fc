/*
 * Exercises Recordset against a real database: column descriptions, movement, edits, inserts,
 * deletes and the errors each can raise. A test opens a connection, opens a recordset on it
 * through openTable, changes field values and calls Update or Delete. Results are then checked
 * with separate queries, sometimes on a sibling connection, so that they come from the database
 * and not from the recordset's own row. An edit stays pending from the first setValue until Update
 * succeeds or CancelUpdate drops it.
 */
#include "AdoTestDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Date.h"

#include <gtest/gtest.h>

using namespace ado;
using quorvane::test::AdoBackendTest;
using quorvane::test::errorOf;

namespace {

class RecordsetTest : public AdoBackendTest {
protected:
    // The defaults give an updatable recordset; tests that only read pass other cursor and lock
    // types. adCmdUnknown leaves it to Open to tell a statement from a table name, and some tests
    // rely on that by passing a bare or owner-qualified name.
    std::shared_ptr<Recordset> openTable(const std::shared_ptr<Connection>& c, const QString& sql,
                                         int32_t cursor = adOpenKeyset, int32_t lock = adLockOptimistic,
                                         const std::vector<vb::Variant>& parameters = {})
    {
        auto rs = Recordset::create();
        rs->Open(sql, c, cursor, lock, adCmdUnknown, parameters);
        return rs;
    }
};

} // namespace

TEST_P(RecordsetTest, FieldsDescribeTheColumnsWithAdoTypesSizesAndNullability)
{
    auto c = open();
    auto rs = openTable(c, QStringLiteral("SELECT * FROM Applications ORDER BY AltRef"), adOpenStatic);
    struct Expected {
        const char* name;
        int32_t type;
        int32_t size;
        bool nullable;
    };
    // A sample of the table's columns, one for each kind of type; the full count of 24 is checked
    // further down.
    const Expected expected[] = {
        {"AltRef", adVarChar, 20, false},
        {"Description", adLongVarChar, adLongSize, true},
        {"RefNo", adInteger, 4, true},
        {"RYEAR", adSmallInt, 2, true},
        {"AGENT_APPLICATION", adBoolean, 2, true},
        {"DateReceived", adDBTimeStamp, 16, true},
        {"EstimatedCost", adDouble, 8, true},
        {"Fee", adCurrency, 8, true},
        {"FloorArea", adNumeric, 19, true},
        {"SITE_ADDRESS", adVarChar, 255, true},
        {"RecordStamp", adBinary, 8, true},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // Looks the field up in lower case, while Name must still return the spelling the table
        // declares.
        Field& f = rs->Fields(QString::fromLatin1(e.name).toLower());
        EXPECT_EQ(f.Name(), QString::fromLatin1(e.name));
        EXPECT_EQ(f.Type(), e.type);
        EXPECT_EQ(f.DefinedSize(), e.size);
        // Attributes is a set of flags, so the nullable bit is masked out before it is compared.
        EXPECT_EQ((f.Attributes() & adFldIsNullable) != 0, e.nullable);
    }
    EXPECT_EQ(rs->Fields(QStringLiteral("FloorArea")).Precision(), 10);
    EXPECT_EQ(rs->Fields(QStringLiteral("FloorArea")).NumericScale(), 2);
    EXPECT_EQ(rs->Fields().Count(), 24);
    EXPECT_EQ(rs->Fields(0).Name(), QStringLiteral("AltRef")); // the table's column order

    // Values arrive as the Variant kinds VB had for these columns.
    EXPECT_EQ(rs->Fields(QStringLiteral("AltRef")).Value(), vb::Variant(QStringLiteral("FP/06/0040")));
    EXPECT_EQ(rs->Fields(QStringLiteral("RefNo")).Value(), vb::Variant(int32_t(40)));
    EXPECT_EQ(rs->Fields(QStringLiteral("RYEAR")).Value(), vb::Variant(int16_t(2006)));
    EXPECT_EQ(rs->Fields(QStringLiteral("AGENT_APPLICATION")).Value(), vb::Variant(true));
    EXPECT_EQ(rs->Fields(QStringLiteral("LISTED")).Value(), vb::Variant(false));
    // Currency counts ten-thousandths: 1500000 is 150.00.
    EXPECT_EQ(rs->Fields(QStringLiteral("Fee")).Value(), vb::Variant(vb::Currency::fromScaled(1500000)));
    EXPECT_EQ(rs->Fields(QStringLiteral("DateReceived")).Value(), vb::Variant(vb::Date::fromParts(2006, 3, 14)));
    EXPECT_EQ(rs->Fields(QStringLiteral("EstimatedCost")).Value(), vb::Variant(45000.0));
    // The column's type is adNumeric, yet its value compares equal to a Double.
    EXPECT_EQ(rs->Fields(QStringLiteral("FloorArea")).Value(), vb::Variant(38.5));
    // A Null value has an actual size of 0, whatever size its column is defined with.
    EXPECT_TRUE(rs->Fields(QStringLiteral("ParentRef")).Value().isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("ParentRef")).ActualSize(), 0);
}

TEST_P(RecordsetTest, ExpressionsAreTypedByTheirValues)
{
    auto c = open();
    // None of these is a plain column with a declared type to go by. COUNT gives 2 as an
    // adInteger, and the literal 1.5 gives adDouble.
    auto rs = c->Execute(QStringLiteral("SELECT COUNT(*) AS n, MAX(AltRef) AS top, 1.5 AS half FROM Applications"));
    EXPECT_EQ(rs->Fields(QStringLiteral("n")).Type(), adInteger);
    EXPECT_EQ(rs->Fields(QStringLiteral("n")).Value(), vb::Variant(int32_t(2)));
    EXPECT_EQ(rs->Fields(QStringLiteral("top")).Value(), vb::Variant(QStringLiteral("FP/06/0041")));
    EXPECT_EQ(rs->Fields(QStringLiteral("half")).Type(), adDouble);
}

TEST_P(RecordsetTest, MovesThroughTheRowsAndRefusesToReadPastThem)
{
    auto c = open();
    // The condition is never true, so there are columns but no rows. Eof and Bof are then both
    // true, and reading or moving on raises NoCurrentRecord.
    auto empty = openTable(c, QStringLiteral("SELECT * FROM qsysSequences WHERE 1 = 0"), adOpenStatic, adLockReadOnly);
    EXPECT_TRUE(empty->Eof());
    EXPECT_TRUE(empty->Bof());
    EXPECT_EQ(empty->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { empty->Fields(0).Value(); }), err::NoCurrentRecord);
    EXPECT_EQ(errorOf([&] { empty->MoveNext(); }), err::NoCurrentRecord);

    auto rs = openTable(c, QStringLiteral("SELECT SequenceName FROM qsysSequences ORDER BY SequenceName"), adOpenStatic,
                        adLockReadOnly);
    EXPECT_EQ(rs->RecordCount(), 3);
    QStringList names;
    // Leaves the recordset past its last row, which is why the read after the loop is refused.
    for (; !rs->Eof(); rs->MoveNext())
        names << vb::CStr(rs->Fields(0).Value());
    EXPECT_EQ(names, (QStringList{"BCRefNo", "PlanRefNo", "YearDefault"}));
    EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), err::NoCurrentRecord);
    // From past the end, MoveLast returns to YearDefault and MovePrevious steps back to PlanRefNo.
    rs->MoveLast();
    rs->MovePrevious();
    EXPECT_EQ(rs->Fields(QStringLiteral("sequencename")).Value(), vb::Variant(QStringLiteral("PlanRefNo")));
    rs->MoveFirst();
    EXPECT_FALSE(rs->Bof());
    // The lookup itself raises the error; no value has to be read.
    EXPECT_EQ(errorOf([&] { rs->Fields(QStringLiteral("NoSuchField")); }), err::ItemNotFound);
    // Ordinals start at 0 and the query has one column, so 1 is the first that is out of range.
    EXPECT_EQ(errorOf([&] { rs->Fields(1); }), err::ItemNotFound);

    auto forwardOnly = openTable(c, QStringLiteral("SELECT * FROM qsysSequences"), adOpenForwardOnly, adLockReadOnly);
    // A forward-only recordset does not give its number of rows and reports -1.
    EXPECT_EQ(forwardOnly->RecordCount(), -1);
    // The read-only lock is enforced when the value is set, before any Update.
    EXPECT_EQ(errorOf([&] { forwardOnly->Fields(0).setValue(QStringLiteral("x")); }), 3251);

    // After Close even Eof is refused, and so is a second Close.
    rs->Close();
    EXPECT_EQ(errorOf([&] { rs->Eof(); }), err::ObjectClosed);
    EXPECT_EQ(errorOf([&] { rs->Close(); }), err::ObjectClosed);
}

TEST_P(RecordsetTest, AnOpenRecordsetNeverHoldsTheConnection)
{
    auto c = open();
    auto rs = openTable(c, QStringLiteral("SELECT * FROM qsysSequences"), adOpenForwardOnly, adLockReadOnly);
    // The next statements on the same connection run while the recordset is open.
    c->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = CurrentValue + 1"));
    // A transaction with a delete must begin and commit although rs is still open and no row of it
    // has been passed.
    c->BeginTrans();
    c->Execute(QStringLiteral("DELETE FROM AssociatedApps"));
    c->CommitTrans();
    // The recordset still stands on a row after the update and the transaction.
    EXPECT_FALSE(rs->Eof());
}

TEST_P(RecordsetTest, UpdateWritesTheChangedRowBackThroughItsKey)
{
    auto c = open();
    auto rs = openTable(c, QStringLiteral("SELECT * FROM Applications WHERE AltRef = ?"), adOpenKeyset,
                        adLockOptimistic, {QStringLiteral("FP/06/0041")});
    // The four edits cover text, a bit, a date with a time of day and a currency amount; 4255000
    // is 425.50. None reaches the database before Update.
    rs->Fields(QStringLiteral("SITE_ADDRESS")).setValue(QStringLiteral("Plot 4, Orchard Close"));
    rs->Fields(QStringLiteral("LISTED")).setValue(true);
    rs->Fields(QStringLiteral("DateValid")).setValue(vb::Date::fromParts(2006, 5, 1, 9, 30, 0));
    rs->Fields(QStringLiteral("Fee")).setValue(vb::Currency::fromScaled(4255000));
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    // While the edit is pending, the value first read stays available beside the new one.
    EXPECT_EQ(rs->Fields(QStringLiteral("SITE_ADDRESS")).OriginalValue(),
              vb::Variant(QStringLiteral("Plot 3, Orchard Close, Tarnside")));
    rs->Update();
    EXPECT_EQ(rs->EditMode(), adEditNone);

    // Reads through a second connection, so the values seen are the ones the database holds.
    auto check = c->openSibling()->Execute(
        QStringLiteral("SELECT SITE_ADDRESS, LISTED, DateValid, Fee FROM Applications WHERE AltRef = 'FP/06/0041'"));
    EXPECT_EQ(check->Fields(0).Value(), vb::Variant(QStringLiteral("Plot 4, Orchard Close")));
    EXPECT_EQ(check->Fields(1).Value(), vb::Variant(true));
    EXPECT_EQ(check->Fields(2).Value(), vb::Variant(vb::Date::fromParts(2006, 5, 1, 9, 30, 0)));
    EXPECT_EQ(check->Fields(3).Value(), vb::Variant(vb::Currency::fromScaled(4255000)));

    // The row now holds what was written, so a second change of it goes through too.
    rs->Fields(QStringLiteral("POSTCODE")).setValue(QStringLiteral("TN2 8QT"));
    rs->Update();
}

TEST_P(RecordsetTest, AnOptimisticUpdateRefusesARowAnotherConnectionChanged)
{
    auto c = open();
    // Without an ORDER BY, the test counts on FP/06/0040 coming first, as that is the row the
    // other connection changes.
    auto rs = openTable(c, QStringLiteral("SELECT AltRef, SITE_ADDRESS, POSTCODE, Description FROM Applications"));
    auto other = c->openSibling();
    other->Execute(QStringLiteral("UPDATE Applications SET POSTCODE = 'TN9 9ZZ' WHERE AltRef = 'FP/06/0040'"));

    // This edit touches SITE_ADDRESS while the other connection changed POSTCODE. The clash
    // therefore lies in a column the recordset read but did not edit, and Update must still notice
    // it.
    rs->Fields(QStringLiteral("SITE_ADDRESS")).setValue(QStringLiteral("13 Mill Lane"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), err::RowChanged);
    auto check =
        other->Execute(QStringLiteral("SELECT SITE_ADDRESS, POSTCODE FROM Applications WHERE AltRef = 'FP/06/0040'"));
    EXPECT_EQ(check->Fields(0).Value(), vb::Variant(QStringLiteral("12 Mill Lane, Tarnside"))); // nothing overwritten
    EXPECT_EQ(check->Fields(1).Value(), vb::Variant(QStringLiteral("TN9 9ZZ")));

    // Drops the refused edit, so that the move to the next row starts with nothing pending.
    rs->CancelUpdate();
    // The other row was not touched by anyone: its change goes through.
    rs->MoveNext();
    rs->Fields(QStringLiteral("SITE_ADDRESS")).setValue(QStringLiteral("Plot 5"));
    rs->Update();

    // A row deleted by another connection cannot be deleted or changed either.
    other->Execute(QStringLiteral("DELETE FROM Applications WHERE AltRef = 'FP/06/0041'"));
    // The recordset still shows the row, and only the attempt to delete it finds that it has gone.
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), err::RowChanged);
}

TEST_P(RecordsetTest, AddNewInsertsOnlyTheFieldsGivenAndDeleteRemovesTheRow)
{
    auto c = open();
    auto rs = openTable(c, QStringLiteral("qsysSequences")); // a table by its name, as a table command opens it
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->AddNew();
    // A new row starts with Null, even in a column that has a default in the database.
    EXPECT_TRUE(rs->Fields(QStringLiteral("CurrentValue")).Value().isNull());
    rs->Fields(QStringLiteral("SequenceName")).setValue(QStringLiteral("EnfRefNo"));
    rs->Fields(QStringLiteral("StartValue")).setValue(int32_t(100));
    // CurrentValue and StepInterval were not set, so the insert leaves them out and the database
    // fills in 0 and 1. Sending the Null shown above would have bypassed those defaults.
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 4);
    // The inserted row stays current after Update, which the Delete further down depends on.
    EXPECT_EQ(rs->Fields(QStringLiteral("SequenceName")).Value(), vb::Variant(QStringLiteral("EnfRefNo")));

    auto added = c->Execute(QStringLiteral(
        "SELECT CurrentValue, StepInterval, StartValue FROM qsysSequences WHERE SequenceName = 'EnfRefNo'"));
    EXPECT_EQ(vb::CLng(added->Fields(0).Value()), 0); // the columns' defaults
    EXPECT_EQ(vb::CLng(added->Fields(1).Value()), 1);
    EXPECT_EQ(vb::CLng(added->Fields(2).Value()), 100);

    // Deleting takes effect at once, with no Update. It leaves no current row instead of moving to
    // a neighbour, and the count falls from 4 to 3.
    rs->Delete();
    EXPECT_EQ(errorOf([&] { rs->Fields(0).Value(); }), err::NoCurrentRecord);
    EXPECT_EQ(rs->RecordCount(), 3);
    auto gone = c->Execute(QStringLiteral("SELECT COUNT(*) FROM qsysSequences WHERE SequenceName = 'EnfRefNo'"));
    EXPECT_EQ(vb::CLng(gone->Fields(0).Value()), 0);

    // A table named with its owner, as SQL Server's table commands name it.
    auto owned = openTable(c, QStringLiteral("\"dbo\".\"qsysDefaultsMain\""));
    EXPECT_FALSE(owned->Eof());
}

TEST_P(RecordsetTest, AnIdentityKeyIsReadBackIntoTheNewRow)
{
    auto c = open();
    auto rs = openTable(c, QStringLiteral("SELECT * FROM AssociatedApps"));
    // LinkID is not set here: the database assigns it during the insert, and Update has to fetch
    // it into the row.
    rs->AddNew();
    rs->Fields(QStringLiteral("AltRef1")).setValue(QStringLiteral("FP/06/0041"));
    rs->Fields(QStringLiteral("AvailOnSystem")).setValue(false);
    rs->Update();
    EXPECT_EQ(vb::CLng(rs->Fields(QStringLiteral("LinkID")).Value()), 2);
    rs->Fields(QStringLiteral("DescriptionOfLink")).setValue(QStringLiteral("Planning Portal"));
    // This second write has to find its row by the LinkID read back after the insert; without that
    // key it could not reach the new row.
    rs->Update();
    auto check = c->Execute(QStringLiteral("SELECT DescriptionOfLink FROM AssociatedApps WHERE LinkID = 2"));
    EXPECT_EQ(check->Fields(0).Value(), vb::Variant(QStringLiteral("Planning Portal")));
}

TEST_P(RecordsetTest, AFailedWriteKeepsTheChangeAndReportsTheDatabasesRefusal)
{
    auto c = open();
    auto rs = openTable(c, QStringLiteral("SELECT AltRef, POSTCODE FROM Applications"));
    // Setting the value succeeds although it is too long for the column; the refusal comes with
    // Update.
    rs->Fields(QStringLiteral("POSTCODE")).setValue(QStringLiteral("MUCH TOO LONG FOR A POSTCODE"));
    EXPECT_EQ(errorOf([&] { rs->Update(); }), err::DataOverflow);
    // The failed write leaves the edit pending, so a caller can correct the value and try again or
    // cancel it.
    EXPECT_EQ(rs->EditMode(), adEditInProgress);
    rs->CancelUpdate();

    auto joined = openTable(
        c,
        QStringLiteral("SELECT a.AltRef, l.LinkID FROM Applications a JOIN AssociatedApps l ON l.AltRef1 = a.AltRef"));
    // A field of a joined result accepts a new value. Update then refuses, because the columns
    // come from two tables and there is no single one to write to.
    joined->Fields(0).setValue(QStringLiteral("X"));
    EXPECT_EQ(errorOf([&] { joined->Update(); }), err::Unspecified); // two base tables
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so each such suite
// needs a line like this.
QUORVANE_BOTH_BACKENDS(RecordsetTest);
