// The data layer's objects called by name, as a late-bound client in the same process calls
// them: collections and fields as objects, by-reference arguments, properties set before Open.
#include "AdoTestDatabase.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Object.h"
#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

using namespace ado;
using com::CallKind;
using quorvane::test::AdoBackendTest;
using quorvane::test::errorOf;

namespace {

// The helpers differ in the call kind they pass to com::CallByName, so a test reaches members by
// name as a script would. get and call take their arguments by value: whatever a member writes
// back into them is lost with the copy, and a test that needs it must invoke the object with its
// own vector.
class LateBoundTest : public AdoBackendTest {
protected:
    static vb::Variant get(const vb::Variant& object, const char* name, std::vector<vb::Variant> args = {})
    {
        return com::CallByName(object, QString::fromLatin1(name), CallKind::PropertyGet, args);
    }
    static vb::Variant call(const vb::Variant& object, const char* name, std::vector<vb::Variant> args = {})
    {
        return com::CallByName(object, QString::fromLatin1(name), CallKind::Method, args);
    }
    // Assigns a plain value, as VB's Let does; object references go through set instead.
    static void let(const vb::Variant& object, const char* name, vb::Variant value)
    {
        vb::Variant args[] = {std::move(value)};
        com::CallByName(object, QString::fromLatin1(name), CallKind::PropertyLet, args);
    }
    // Assigns an object reference, as VB's Set does, which is how ActiveConnection receives a
    // connection.
    static void set(const vb::Variant& object, const char* name, vb::Variant value)
    {
        vb::Variant args[] = {std::move(value)};
        com::CallByName(object, QString::fromLatin1(name), CallKind::PropertySet, args);
    }
};

} // namespace

TEST_P(LateBoundTest, FieldsAndFieldObjectsKeepTheirRecordsetAlive)
{
    const vb::Variant connection(open());
    vb::Variant field;
    vb::Variant fields;
    {
        // The recordset is held only inside this block, while field and fields are declared
        // outside and outlive it.
        const vb::Variant rs = call(
            connection, "Execute", {QStringLiteral("SELECT SequenceName, CurrentValue FROM qsysSequences ORDER BY 1")});
        fields = get(rs, "Fields");
        // rs.Fields("CurrentValue") applies the collection's default member, Item.
        field = get(rs, "Fields", {QStringLiteral("currentvalue")});
        EXPECT_EQ(get(fields, "Count"), vb::Variant(int32_t(2)));
        // The rows are sorted by name, so the first is BCRefNo, whose CurrentValue is 41.
        EXPECT_EQ(get(get(fields, "Item", {int32_t(0)}), "Value"), vb::Variant(QStringLiteral("BCRefNo")));
        EXPECT_EQ(get(rs, "Collect", {int32_t(1)}), vb::Variant(int32_t(41)));
        // Moves on after field was fetched, so the checks below can tell a live field from a copy
        // of the first row's value.
        call(rs, "MoveNext");
    }
    // The recordset's last reference is gone; its field still answers for the current row.
    EXPECT_EQ(get(field, "Name"), vb::Variant(QStringLiteral("CurrentValue")));
    // 0 belongs to the second row; a value kept from the first would be 41.
    EXPECT_EQ(get(field, "Value"), vb::Variant(int32_t(0)));
    EXPECT_EQ(get(field, "Type"), vb::Variant(int32_t(adInteger)));
    EXPECT_EQ(vb::TypeName(field), QStringLiteral("Field"));
    EXPECT_EQ(errorOf([&] { get(fields, "Item", {QStringLiteral("NoSuchColumn")}); }), err::ItemNotFound);
}

TEST_P(LateBoundTest, AFieldOfAClosedRecordsetRefusesWork)
{
    auto rs = Recordset::create();
    rs->Open(QStringLiteral("qsysSequences"), open(), adOpenKeyset, adLockOptimistic);
    const vb::Variant field = get(vb::Variant(rs), "Fields", {QStringLiteral("CurrentValue")});
    // The edit is only pending: the new value is 7 while OriginalValue still gives the 41 that was
    // read. CancelUpdate drops it, so Close runs with no edit outstanding.
    let(field, "Value", int32_t(7));
    EXPECT_EQ(get(field, "OriginalValue"), vb::Variant(int32_t(41)));
    call(vb::Variant(rs), "CancelUpdate");
    rs->Close();
    // Closing differs from letting go of the last reference, as the test above does: here even
    // Name, which needs no current row, is refused.
    EXPECT_EQ(errorOf([&] { get(field, "Value"); }), err::ObjectClosed);
    EXPECT_EQ(errorOf([&] { get(field, "Name"); }), err::ObjectClosed);
}

TEST_P(LateBoundTest, ARecordsetOpensOnAConnectionObjectSetBeforehand)
{
    auto connection = open();
    const vb::Variant rs(Recordset::create());
    set(rs, "ActiveConnection", vb::Variant(connection));
    // Lock and cursor are set while the recordset is closed, and Open below passes only the
    // statement, so it has to take the rest from these properties.
    let(rs, "LockType", int32_t(adLockOptimistic));
    let(rs, "CursorType", int32_t(adOpenKeyset));
    call(rs, "Open", {QStringLiteral("SELECT * FROM qsysSequences WHERE SequenceName = 'PlanRefNo'")});
    // Once the recordset is open, its cursor type can no longer be changed.
    EXPECT_EQ(errorOf([&] { let(rs, "CursorType", int32_t(adOpenStatic)); }), err::ObjectOpen);
    EXPECT_EQ(get(rs, "ActiveConnection"), vb::Variant(connection));
    EXPECT_EQ(get(rs, "RecordCount"), vb::Variant(int32_t(1)));
    call(rs, "Close");

    // The missing arguments keep adCmdTable in fifth place, after source, connection, cursor and
    // lock. The connection set before the first Open still serves after Close.
    call(rs, "Open",
         {QStringLiteral("qsysSequences"), vb::Variant::missing(), vb::Variant::missing(), vb::Variant::missing(),
          int32_t(adCmdTable)});
    // Update with a name and a value sets the field and writes the row in one call. The query
    // below expects the current row to be BCRefNo.
    call(rs, "Update", {QStringLiteral("StepInterval"), int32_t(5)});
    EXPECT_EQ(
        vb::CLng(
            connection->Execute(QStringLiteral("SELECT StepInterval FROM qsysSequences WHERE SequenceName = 'BCRefNo'"))
                ->Fields(0)
                .Value()),
        5);

    // A connection of another kind of object is refused.
    const vb::Variant other(Recordset::create());
    // Here rs is a Recordset where a connection is wanted. The refused assignment leaves other
    // without a connection, so its Open fails as well.
    EXPECT_EQ(errorOf([&] { set(other, "ActiveConnection", rs); }), err::ArgumentsWrong);
    EXPECT_EQ(errorOf([&] { call(other, "Open", {QStringLiteral("qsysSequences")}); }), err::ConnectionUnusable);
}

TEST_P(LateBoundTest, ACommandRunsWithItsValueAndCountsTheRows)
{
    auto connection = open();
    const vb::Variant command(Command::create());
    set(command, "ActiveConnection", vb::Variant(connection));
    let(command, "CommandText",
        QStringLiteral("UPDATE qsysSequences SET CurrentValue = CurrentValue + 1 WHERE StepInterval = ?"));
    // The first element receives the count and the second is the value for the question mark. The
    // vector is invoked directly because the call helper would pass a copy and lose the count.
    std::vector<vb::Variant> args{int32_t(0), int32_t(1)};
    com::objectOf(command)->invoke(QStringLiteral("Execute"), CallKind::Method, args);
    EXPECT_EQ(args[0], vb::Variant(int32_t(2))); // RecordsAffected, by reference

    const vb::Variant table = call(vb::Variant(connection), "Execute",
                                   {QStringLiteral("qsysSequences"), vb::Variant::missing(), int32_t(adCmdTable)});
    EXPECT_EQ(get(get(table, "Fields"), "Count"), vb::Variant(int32_t(4)));
    // 438 is VB's error for a member the object does not support.
    EXPECT_EQ(errorOf([&] { call(table, "NoSuchMember"); }), 438);
}

QUORVANE_BOTH_BACKENDS(LateBoundTest);
