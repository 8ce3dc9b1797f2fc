// The members through which late-bound clients (scripts, CallByName, comcall, components that
// hand objects to each other) reach the data layer's objects, under ADO's names. Each body is
// the early-bound call; what ADO leaves optional is optional here.
#include "platform/ado/AdoError.h"
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Conversions.h"

namespace ado {

namespace {

using com::Args;

// Masked with commandKindBits, -1 gives 15, which is none of the kinds, so an Options left out can
// never pass for adCmdTable (2) and the call takes the ordinary path.
constexpr int32_t notGiven = -1;
// adCmdText 1, adCmdTable 2, adCmdStoredProc 4 and adCmdUnknown 8 are the kind of a command;
// the higher bits (adExecuteNoRecords and the like) say how to run it.
constexpr int32_t commandKindBits = 0x0F;

// The first flag is false here and true for RecordsAffected, the argument that Execute writes back
// into; the second lets the caller leave the argument out. The missing marker as default lets a
// body tell an argument that was not given from one given as Empty or Null.
com::Param optional(const char* name, vb::Variant defaultValue = vb::Variant::missing())
{
    // The default is taken by value and moved on, since nothing here reads it again.
    return com::Param{QString::fromLatin1(name), false, true, std::move(defaultValue)};
}

// Null falls back as well as missing and Empty, so a Null password or source counts as not given.
// An empty string that was given is kept and does not bring in the fallback.
QString textOr(const vb::Variant& value, const QString& fallback = {})
{
    return value.isMissing() || value.isEmpty() || value.isNull() ? fallback : vb::CStr(value);
}

// Unlike textOr, this does not replace Null: it goes on to CLng like any other value that was
// given.
int32_t numberOr(const vb::Variant& value, int32_t fallback)
{
    return value.isMissing() || value.isEmpty() ? fallback : vb::CLng(value);
}

// An ADO connection given as an object: it must be one of ours.
std::shared_ptr<Connection> connectionOf(const vb::Variant& value)
{
    // The cast yields null both for no object and for an object of another class, so one test
    // covers both. The result shares ownership with the caller's object, so a recordset or command
    // is given the caller's own connection, not a copy.
    auto connection = std::dynamic_pointer_cast<Connection>(com::objectOf(value));
    if (!connection)
        raise(Raiser::Connection, err::ArgumentsWrong);
    return connection;
}

// Turns an absent object into the Variant Nothing, which a script can test for, instead of a
// Variant wrapped around a null pointer. The ActiveConnection getters rely on this when no
// connection is set.
vb::Variant orNothing(std::shared_ptr<vb::Object> object)
{
    return object ? vb::Variant(std::move(object)) : vb::Variant::nothing();
}

// The statement's values: none, or one value standing for the only ? mark.
std::vector<vb::Variant> parametersOf(const vb::Variant& value)
{
    // Null is not caught here: it goes on as one value, so that a ? mark can be given Null.
    // Missing and Empty both mean a statement without values.
    if (value.isMissing() || value.isEmpty())
        return {};
    if (value.isObject())
        raise(Raiser::Connection, err::ArgumentsWrong);
    return {value};
}

// A table named alone (adCmdTable) is opened as a recordset over the whole table.
std::shared_ptr<Recordset> executeTable(const std::shared_ptr<Connection>& connection, const QString& table)
{
    // The recordset comes back already open. The callers report -1 as the affected count, because
    // opening a table this way yields no such number.
    auto rs = Recordset::create();
    rs->Open(table, connection, adOpenForwardOnly, adLockReadOnly, adCmdTable);
    return rs;
}

} // namespace

const com::MemberTable& Connection::members() const
{
    // Built at the first call and then shared by every Connection, which is why the lambdas take
    // the object as an argument and capture nothing. A lambda that captured one connection would
    // go on serving that one for all the others.
    static const com::MemberTable table =
        com::Members<Connection>()
            .get("ConnectionString", [](Connection& c, Args) { return c.ConnectionString(); })
            .let("ConnectionString", [](Connection& c, Args a) { c.setConnectionString(vb::CStr(a[0])); })
            .get("CommandTimeout", [](Connection& c, Args) { return c.CommandTimeout(); })
            .let("CommandTimeout", [](Connection& c, Args a) { c.setCommandTimeout(vb::CLng(a[0])); })
            .get("State", [](Connection& c, Args) { return c.State(); })
            .get("DefaultDatabase", [](Connection& c, Args) { return c.DefaultDatabase(); })
            .method("Open",
                    {optional("ConnectionString"), optional("UserID"), optional("Password"), optional("Options")},
                    [](Connection& c, Args a) { c.Open(textOr(a[0]), textOr(a[1]), textOr(a[2])); })
            .method("Close", [](Connection& c, Args) { c.Close(); })
            .method("BeginTrans", [](Connection& c, Args) { return c.BeginTrans(); })
            .method("CommitTrans", [](Connection& c, Args) { c.CommitTrans(); })
            .method("RollbackTrans", [](Connection& c, Args) { c.RollbackTrans(); })
            .method(
                "Execute",
                {{QStringLiteral("CommandText")}, {QStringLiteral("RecordsAffected"), true, true}, optional("Options")},
                [](Connection& c, Args a) {
                    const QString text = vb::CStr(a[0]);
                    // Only the kind bits are compared. Options of 130, adCmdTable (2) with
                    // adExecuteNoRecords (128), gives 2 after the mask and still opens the table;
                    // compared whole, it would be run as statement text.
                    if ((numberOr(a[2], notGiven) & commandKindBits) == adCmdTable) {
                        // The recordset needs a shared pointer to this connection, so the object
                        // must itself be held by a shared_ptr for shared_from_this to work.
                        auto rs = executeTable(c.shared_from_this(), text);
                        a[1] = int32_t(-1);
                        return rs;
                    }
                    // Starts at -1, the value for an unknown count, so the caller never reads a
                    // false zero if Execute leaves it untouched.
                    int32_t affected = -1;
                    auto rs = c.Execute(text, {}, &affected);
                    // Written back only after Execute has returned; when it raises, this body has
                    // not touched the caller's variable.
                    a[1] = affected;
                    return rs;
                })
            // Restrictions travel as an array in ADO; a late-bound client here reads a schema whole.
            .method("OpenSchema", {{QStringLiteral("Schema")}},
                    [](Connection& c, Args a) { return c.OpenSchema(vb::CLng(a[0])); });
    return table;
}

const com::MemberTable& Recordset::members() const
{
    // One table serves all recordsets. ActiveConnection has two writers: set takes a connection
    // object or Nothing, where Nothing passes a null pointer, and let takes a connection string
    // and hands the text to the recordset.
    static const com::MemberTable table =
        com::Members<Recordset>()
            .method("Open",
                    {optional("Source"), optional("ActiveConnection"), optional("CursorType"), optional("LockType"),
                     optional("Options")},
                    [](Recordset& rs, Args a) {
                        // Tested before any argument is converted or stored, so a refused Open
                        // leaves the source, cursor and lock of the open recordset as they were.
                        if (rs.State() == adStateOpen)
                            raise(Raiser::Recordset, err::ObjectOpen);
                        // Arguments left out take the recordset's current properties, so a client
                        // may set Source, CursorType and LockType first and then call Open with
                        // only a connection, or with nothing.
                        const QString source = textOr(a[0], rs.Source());
                        const int32_t cursor = numberOr(a[2], rs.CursorType());
                        const int32_t lock = numberOr(a[3], rs.LockType());
                        // The kind defaults to adCmdUnknown (8), which survives the mask. The bits
                        // above the kind are dropped before the value reaches Open.
                        const int32_t options = numberOr(a[4], adCmdUnknown) & commandKindBits;
                        // The connection may come as an object, as a connection string or not at
                        // all. The object test comes first, so that an object goes through
                        // connectionOf, which refuses one of another class, and is never converted
                        // to text.
                        if (a[1].isObject())
                            rs.Open(source, connectionOf(a[1]), cursor, lock, options);
                        else if (!a[1].isMissing() && !a[1].isEmpty())
                            rs.Open(source, vb::CStr(a[1]), cursor, lock, options);
                        else {
                            // Open without arguments can take the values only from the recordset
                            // itself, so they are stored before the call. Arguments that were left
                            // out are written back unchanged, having been read from these same
                            // properties.
                            rs.setSource(source);
                            rs.setCursorType(cursor);
                            rs.setLockType(lock);
                            rs.Open();
                        }
                    })
            .method("Close", [](Recordset& rs, Args) { rs.Close(); })
            .get("State", [](Recordset& rs, Args) { return rs.State(); })
            .get("EOF", [](Recordset& rs, Args) { return rs.Eof(); })
            .get("BOF", [](Recordset& rs, Args) { return rs.Bof(); })
            .method("MoveFirst", [](Recordset& rs, Args) { rs.MoveFirst(); })
            .method("MoveNext", [](Recordset& rs, Args) { rs.MoveNext(); })
            .method("MovePrevious", [](Recordset& rs, Args) { rs.MovePrevious(); })
            .method("MoveLast", [](Recordset& rs, Args) { rs.MoveLast(); })
            .get("RecordCount", [](Recordset& rs, Args) { return rs.RecordCount(); })
            // rs.Fields("Name") applies the collection's default member, Item, as VB does.
            .get("Fields", {optional("Index")},
                 [](Recordset& rs, Args a) -> vb::Variant {
                     // The collection shares the recordset's count, as it lives inside it.
                     if (a[0].isMissing())
                         return std::shared_ptr<ado::Fields>(rs.shared_from_this(), &rs.m_fields);
                     // Gives the same result as Item in the members of Fields, so a late-bound
                     // caller gets alike from rs.Fields("Name") and rs.Fields.Item("Name").
                     return rs.m_fields.Item(a[0]).detached();
                 })
            // The value of a field without its object, as ADO's Collect gives it.
            .get("Collect", {{QStringLiteral("Index")}},
                 [](Recordset& rs, Args a) { return rs.m_fields.Item(a[0]).Value(); })
            .method("AddNew", [](Recordset& rs, Args) { rs.AddNew(); })
            // Update(Fields, Values) with one field's name (or index) and its new value.
            .method("Update", {optional("Fields"), optional("Values")},
                    [](Recordset& rs, Args a) {
                        // The field is set before Update is called, so that its new value belongs
                        // to the record being written. A field named without a value is set to
                        // Null.
                        if (!a[0].isMissing())
                            rs.m_fields.Item(a[0]).setValue(a[1].isMissing() ? vb::Variant::null() : a[1]);
                        // Without arguments this is the whole call, and it writes what was
                        // assigned to the fields earlier.
                        rs.Update();
                    })
            .method("CancelUpdate", [](Recordset& rs, Args) { rs.CancelUpdate(); })
            .method("Delete", {optional("AffectRecords")}, [](Recordset& rs, Args) { rs.Delete(); })
            .get("EditMode", [](Recordset& rs, Args) { return rs.EditMode(); })
            .get("CursorType", [](Recordset& rs, Args) { return rs.CursorType(); })
            .let("CursorType", [](Recordset& rs, Args a) { rs.setCursorType(vb::CLng(a[0])); })
            .get("LockType", [](Recordset& rs, Args) { return rs.LockType(); })
            .let("LockType", [](Recordset& rs, Args a) { rs.setLockType(vb::CLng(a[0])); })
            .get("Source", [](Recordset& rs, Args) { return rs.Source(); })
            .let("Source", [](Recordset& rs, Args a) { rs.setSource(vb::CStr(a[0])); })
            .get("ActiveConnection", [](Recordset& rs, Args) { return orNothing(rs.ActiveConnection()); })
            .set("ActiveConnection",
                 [](Recordset& rs, Args a) { rs.setActiveConnection(a[0].isNothing() ? nullptr : connectionOf(a[0])); })
            .let("ActiveConnection", [](Recordset& rs, Args a) { rs.setActiveConnection(vb::CStr(a[0])); });
    return table;
}

const com::MemberTable& Fields::members() const
{
    // The collection can be read but not changed through these members. Item needs its index,
    // while the recordset's Fields may go without one and then gives the collection itself.
    static const com::MemberTable table =
        com::Members<Fields>()
            .get("Count", [](Fields& f, Args) { return f.Count(); })
            .get("Item", {{QStringLiteral("Index")}}, [](Fields& f, Args a) { return f.Item(a[0]).detached(); });
    return table;
}

const com::MemberTable& Field::members() const
{
    // Value is the one member here that can be written; a late-bound assignment to another, such
    // as Type or DefinedSize, has no let entry to reach.
    static const com::MemberTable table = com::Members<Field>()
                                              .get("Name", [](Field& f, Args) { return f.Name(); })
                                              .get("Value", [](Field& f, Args) { return f.Value(); })
                                              .let("Value", [](Field& f, Args a) { f.setValue(a[0]); })
                                              .get("OriginalValue", [](Field& f, Args) { return f.OriginalValue(); })
                                              .get("Type", [](Field& f, Args) { return f.Type(); })
                                              .get("DefinedSize", [](Field& f, Args) { return f.DefinedSize(); })
                                              .get("ActualSize", [](Field& f, Args) { return f.ActualSize(); })
                                              .get("Precision", [](Field& f, Args) { return f.Precision(); })
                                              .get("NumericScale", [](Field& f, Args) { return f.NumericScale(); })
                                              .get("Attributes", [](Field& f, Args) { return f.Attributes(); });
    return table;
}

const com::MemberTable& Command::members() const
{
    // ActiveConnection is set from an object or Nothing and let from a connection string. The
    // string form opens a connection at once, unlike the recordset's, which only passes the text
    // on.
    static const com::MemberTable table =
        com::Members<Command>()
            .get("ActiveConnection", [](Command& c, Args) { return orNothing(c.ActiveConnection()); })
            .set("ActiveConnection",
                 [](Command& c, Args a) { c.setActiveConnection(a[0].isNothing() ? nullptr : connectionOf(a[0])); })
            // A connection string opens a connection of the command's own, as ADO does.
            .let("ActiveConnection",
                 [](Command& c, Args a) {
                     // The new connection is opened before the command takes it, so a string that
                     // fails to open raises here and leaves the command's current connection in
                     // place.
                     auto own = Connection::create();
                     own->Open(vb::CStr(a[0]));
                     c.setActiveConnection(own);
                 })
            .get("CommandText", [](Command& c, Args) { return c.CommandText(); })
            .let("CommandText", [](Command& c, Args a) { c.setCommandText(vb::CStr(a[0])); })
            .method("Execute",
                    {{QStringLiteral("RecordsAffected"), true, true}, optional("Parameters"), optional("Options")},
                    [](Command& c, Args a) {
                        // The same mask as in the connection's Execute. The table's name is then
                        // the command's text, and Parameters is not looked at.
                        if ((numberOr(a[2], notGiven) & commandKindBits) == adCmdTable) {
                            // The null test has to come first, as State is read through the
                            // pointer. A missing or closed connection is reported as the command's
                            // own error 3709 before a recordset is created.
                            if (!c.ActiveConnection() || c.ActiveConnection()->State() != adStateOpen)
                                raise(Raiser::Command, err::ConnectionUnusable);
                            a[0] = int32_t(-1);
                            return executeTable(c.ActiveConnection(), c.CommandText());
                        }
                        int32_t affected = -1;
                        // An omitted Parameters gives an empty list; a single plain value becomes
                        // a list of one.
                        auto rs = c.Execute(&affected, parametersOf(a[1]));
                        a[0] = affected;
                        return rs;
                    });
    return table;
}

} // namespace ado
