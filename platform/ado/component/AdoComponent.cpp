// The component library that makes the data layer's objects creatable by name, for clients
// that bind late (CreateObject("ADODB.Connection"), comcall).
#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComponentEntryPoints.h"

namespace {

// The classes are made through their own create(), as their constructors are private.
template <class T>
const com::ClassFactory* factoryThroughCreate()
{
    struct Factory final : com::ClassFactory {
        com::ObjectPtr createInstance() const override { return T::create(); }
    };
    static const Factory factory;
    return &factory;
}

const com::ClassEntry classes[] = {
    {"ADODB.Connection", "{8949F333-FA90-4E35-854B-492221112143}", "Connection",
     factoryThroughCreate<ado::Connection>()},
    {"ADODB.Recordset", "{7BB89EDE-4479-4A50-835B-660E4A67F362}", "Recordset", factoryThroughCreate<ado::Recordset>()},
    {"ADODB.Command", "{7EE7E3C8-CE5C-4D56-B5C8-3FAD834619AB}", "Command", factoryThroughCreate<ado::Command>()},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
