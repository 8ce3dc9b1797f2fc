#pragma once
// The C entry points that every component library exports, and the macro that defines them
// from the library's table of classes:
//
//   static const com::ClassEntry classes[] = {
//       {"Library.Class", "{…}", "Class", com::factoryOf<Class>()},
//   };
//   QUORVANE_COMPONENT_ENTRY_POINTS(classes)
//
// Results are HRESULTs: 0 on success, negative on failure.
#include "platform/com/ClassFactory.h"
#include "platform/win32/ComTypes.h"

#include <cstdint>
#include <span>

namespace com {

// DllGetClassObject: the factory of the class whose id is `clsid` (text form), or
// CLASS_E_CLASSNOTAVAILABLE.
using GetClassFactoryFunction = int32_t (*)(const char* clsid, const ClassFactory** factory);
// DllRegisterServer: writes the library's classes under HKEY_CLASSES_ROOT of the registry
// store the environment names, served in process from `libraryPath` (null: the library's own
// path). A failure of the store answers HRESULT_FROM_WIN32 of the registry call's code.
using RegisterServerFunction = int32_t (*)(const char* libraryPath);
// DllUnregisterServer: removes them again.
using UnregisterServerFunction = int32_t (*)();

inline constexpr const char* getClassFactoryEntry = "QuorvaneGetClassFactory";
inline constexpr const char* registerServerEntry = "QuorvaneRegisterServer";
inline constexpr const char* unregisterServerEntry = "QuorvaneUnregisterServer";

namespace hresult {
constexpr win32::HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<win32::HRESULT>(0x80040111u);
// HRESULT_FROM_WIN32.
constexpr win32::HRESULT fromWin32(win32::LONG code)
{
    return code <= 0 ? code : static_cast<win32::HRESULT>(0x80070000u | (static_cast<uint32_t>(code) & 0xFFFFu));
}
} // namespace hresult

namespace detail {
int32_t getClassFactory(std::span<const ClassEntry> classes, const char* clsid, const ClassFactory** factory);
int32_t registerServer(std::span<const ClassEntry> classes, const char* libraryPath, const void* symbolInLibrary);
int32_t unregisterServer(std::span<const ClassEntry> classes);
} // namespace detail

} // namespace com

#define QUORVANE_COMPONENT_ENTRY_POINTS(classes)                                                                       \
    extern "C" __attribute__((visibility("default"))) int32_t QuorvaneGetClassFactory(                                 \
        const char* clsid, const ::com::ClassFactory** factory)                                                        \
    {                                                                                                                  \
        return ::com::detail::getClassFactory(classes, clsid, factory);                                                \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) int32_t QuorvaneRegisterServer(const char* libraryPath)          \
    {                                                                                                                  \
        return ::com::detail::registerServer(classes, libraryPath,                                                     \
                                             reinterpret_cast<const void*>(&QuorvaneRegisterServer));                  \
    }                                                                                                                  \
    extern "C" __attribute__((visibility("default"))) int32_t QuorvaneUnregisterServer()                               \
    {                                                                                                                  \
        return ::com::detail::unregisterServer(classes);                                                               \
    }
