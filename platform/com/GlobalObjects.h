#pragma once
#include "platform/com/Object.h"

#include <functional>
#include <memory>
#include <typeindex>

namespace com {

// Global (predeclared) classes: a client calls their members without creating an object, and
// each client thread gets one hidden instance, made on the thread's first use and kept as long
// as the thread (or until resetGlobalObjects).
//
// The instances are kept by the module (program or component library) that asks for them, as
// each client of a library had its own.
template <class T>
std::shared_ptr<T> globalObject();

// Drops the calling thread's instances; the next use makes new ones. For tests.
void resetGlobalObjects();

namespace detail {
ObjectPtr globalObjectSlot(std::type_index type, const std::function<ObjectPtr()>& create);
}

template <class T>
std::shared_ptr<T> globalObject()
{
    return std::static_pointer_cast<T>(
        detail::globalObjectSlot(typeid(T), [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); }));
}

} // namespace com
