// The component's entry points: its one class and its self-registration.
#include "platform/com/ComponentEntryPoints.h"
#include "standins/transform/TranformOnly.h"

namespace {

const com::ClassEntry classes[] = {
    {"Quorvane.2004.PlanningPortal.TranformOnly", "{48E762C0-EC68-4C3D-96E3-21D3E8CE65A1}", "TranformOnly",
     com::factoryOf<PlanningPortal::TranformOnly>()},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
