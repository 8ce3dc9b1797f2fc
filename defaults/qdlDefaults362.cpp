// The component library qdlDefaults362: its creatable classes and the entry points that
// register them and hand out their factories.
#include "defaults/admin/clsDefaultsManagement.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/com/ComponentEntryPoints.h"

namespace {

// A new clsCreateNewRecord becomes the current object of its thread, as the engine's dialogs
// expect, so it is made through its own create().
class CreateNewRecordFactory final : public com::ClassFactory {
public:
    com::ObjectPtr createInstance() const override { return defaults::clsCreateNewRecord::create(); }
};

const CreateNewRecordFactory createNewRecordFactory;

// A new clsDefaultsManagement becomes the administration object of its thread.
class DefaultsManagementFactory final : public com::ClassFactory {
public:
    com::ObjectPtr createInstance() const override { return defaults::clsDefaultsManagement::create(); }
};

const DefaultsManagementFactory defaultsManagementFactory;

const com::ClassEntry classes[] = {
    {defaults::clsCreateNewRecord::ProgId, defaults::clsCreateNewRecord::ClassId, "clsCreateNewRecord",
     &createNewRecordFactory},
    {defaults::clsDefaultsManagement::ProgId, defaults::clsDefaultsManagement::ClassId, "clsDefaultsManagement",
     &defaultsManagementFactory},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
