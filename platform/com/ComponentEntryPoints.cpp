#include "platform/com/ComponentEntryPoints.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/GuidText.h"
#include "platform/win32/ModuleFolders.h"

#include <cstring>

namespace com::detail {

namespace {

ClassRegistration registrationOf(const ClassEntry& entry)
{
    return ClassRegistration{guidFromText(QString::fromUtf8(entry.clsid)).value_or(win32::GUID_NULL),
                             QString::fromUtf8(entry.progId), QString::fromUtf8(entry.className)};
}

} // namespace

int32_t getClassFactory(std::span<const ClassEntry> classes, const char* clsid, const ClassFactory** factory)
{
    if (!factory)
        return win32::E_POINTER;
    *factory = nullptr;
    const auto wanted = clsid ? guidFromText(QString::fromUtf8(clsid)) : std::nullopt;
    if (!wanted)
        return hresult::CLASS_E_CLASSNOTAVAILABLE;
    for (const ClassEntry& entry : classes) {
        if (guidFromText(QString::fromUtf8(entry.clsid)) == wanted) {
            *factory = entry.factory;
            return win32::S_OK;
        }
    }
    return hresult::CLASS_E_CLASSNOTAVAILABLE;
}

int32_t registerServer(std::span<const ClassEntry> classes, const char* libraryPath, const void* symbolInLibrary)
{
    const QString path = libraryPath && *libraryPath ? QString::fromUtf8(libraryPath)
                                                     : QString::fromStdString(win32::componentPath(symbolInLibrary));
    for (const ClassEntry& entry : classes) {
        if (const win32::LONG code = registerInprocServer(registrationOf(entry), path); code != win32::error::SUCCESS)
            return hresult::fromWin32(code);
    }
    return win32::S_OK;
}

int32_t unregisterServer(std::span<const ClassEntry> classes)
{
    for (const ClassEntry& entry : classes) {
        if (const win32::LONG code = unregisterClass(registrationOf(entry)); code != win32::error::SUCCESS)
            return hresult::fromWin32(code);
    }
    return win32::S_OK;
}

} // namespace com::detail
