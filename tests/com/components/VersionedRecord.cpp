// One version of a component that is installed in several versions side by side: built once
// per version, with its identifier prefix, version label and class id given by the build.
#include "platform/com/ComponentEntryPoints.h"
#include "platform/com/Object.h"

namespace {

class clsCreateNewRecord : public com::Object {
public:
    QString typeName() const override { return QStringLiteral("clsCreateNewRecord"); }
    const com::MemberTable& members() const override
    {
        static const com::MemberTable table = com::Members<clsCreateNewRecord>().get(
            "Version", [](clsCreateNewRecord&, com::Args) { return QStringLiteral(COMTEST_VERSION); });
        return table;
    }
};

const com::ClassEntry classes[] = {
    {COMTEST_PREFIX ".clsCreateNewRecord", COMTEST_CLSID, "clsCreateNewRecord", com::factoryOf<clsCreateNewRecord>()},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
