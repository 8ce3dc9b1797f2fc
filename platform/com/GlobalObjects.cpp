#include "platform/com/GlobalObjects.h"

#include <unordered_map>

namespace com {

namespace {

std::unordered_map<std::type_index, ObjectPtr>& threadGlobals()
{
    thread_local std::unordered_map<std::type_index, ObjectPtr> globals;
    return globals;
}

} // namespace

namespace detail {

ObjectPtr globalObjectSlot(std::type_index type, const std::function<ObjectPtr()>& create)
{
    auto& globals = threadGlobals();
    auto found = globals.find(type);
    if (found != globals.end())
        return found->second;
    // Made before it is stored: a class whose construction uses another global still works.
    ObjectPtr object = create();
    return globals.emplace(type, std::move(object)).first->second;
}

} // namespace detail

void resetGlobalObjects()
{
    // Moved out first so that a destructor that uses a global finds an empty table.
    auto old = std::move(threadGlobals());
    threadGlobals().clear();
}

} // namespace com
