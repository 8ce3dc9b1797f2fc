// The client component's entry points: the listener object under the server's class id.
#include "platform/com/ComponentEntryPoints.h"
#include "standins/zuduzuru/ZuduZuruListener.h"

namespace {

// A factory of this library's own. com::factoryOf keeps its factory in a template's static,
// which the loader shares among every loaded copy of a library: a copy installed in another
// folder would then make its objects with the first copy's code, which starts the server
// beside the first copy.
struct ListenerFactory final : com::ClassFactory {
    com::ObjectPtr createInstance() const override { return std::make_shared<zuduzuru::ZuduZuruListener>(); }
};
const ListenerFactory listenerFactory;

const com::ClassEntry classes[] = {
    {"ZuduZuru.Listener", zuduzuru::ListenerClassId, "ZuduZuruListener", &listenerFactory},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
