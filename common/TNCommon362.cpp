// The component's entry points: class factories and self-registration of its six classes.
#include "common/CommonDialogs.h"
#include "common/FontObject.h"
#include "common/FormFunctions.h"
#include "common/LibraryIdentity.h"
#include "common/MathFunctions.h"
#include "common/RegistryFunctions.h"
#include "common/StringFunctions.h"
#include "platform/com/ComponentEntryPoints.h"

namespace {

template <class T>
com::ClassEntry entryOf(const TNCommon362::ClassIdentity& identity)
{
    return {identity.progId, identity.clsid, identity.className, com::factoryOf<T>()};
}

const com::ClassEntry classes[] = {
    entryOf<TNCommon362::FormFunctions>(TNCommon362::FormFunctionsIdentity),
    entryOf<TNCommon362::MathFunctions>(TNCommon362::MathFunctionsIdentity),
    entryOf<TNCommon362::RegistryFunctions>(TNCommon362::RegistryFunctionsIdentity),
    entryOf<TNCommon362::StringFunctions>(TNCommon362::StringFunctionsIdentity),
    entryOf<TNCommon362::CommonDialogs>(TNCommon362::CommonDialogsIdentity),
    entryOf<TNCommon362::FontObject>(TNCommon362::FontObjectIdentity),
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)

// The version block of the library, for tools that inspect the file.
extern "C" __attribute__((visibility("default"))) const char* TNCommon362FileVersion()
{
    return TNCommon362::FileVersion;
}
