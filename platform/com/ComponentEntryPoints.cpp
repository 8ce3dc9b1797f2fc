/*
 * Serves the three library entry points from a table of classes: looking up a factory by class id,
 * registering the classes and removing them. Registration and removal both go through
 * forEveryClass, which opens one store transaction, applies the registry call to each entry in
 * table order and commits at the end. The first failing code ends the run and comes back as an
 * HRESULT. The factory look-up reads the table alone and does not touch the store.
 */
#include "platform/com/ComponentEntryPoints.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/GuidText.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Registry.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace com::detail {

namespace {

ClassRegistration registrationOf(const ClassEntry& entry)
{
    return ClassRegistration{guidFromText(QString::fromUtf8(entry.clsid)).value_or(win32::GUID_NULL),
                             QString::fromUtf8(entry.progId), QString::fromUtf8(entry.className)};
}

// Fault seam for the tests: the process is killed, as a registration stopped from outside
// would be, once this many classes have been written.
void interruptedHereForTests(size_t classesDone)
{
    // Read once per process, so later changes to the environment have no effect. The match is on
    // text: "2" kills the process after the second class, "02" does not match. This happens before
    // the commit, even after the last class.
    static const char* const after = std::getenv("QUORVANE_KILL_REGISTRATION_AFTER");
    if (after && *after && std::to_string(classesDone) == after)
        ::kill(::getpid(), SIGKILL);
}

// Runs `work` for every class in one store transaction: all of them are written, or none.
template <class Work>
int32_t forEveryClass(std::span<const ClassEntry> classes, Work work)
{
    win32::RegistryTransaction transaction;
    if (transaction.status() != win32::error::SUCCESS)
        return hresult::fromWin32(transaction.status());
    size_t done = 0;
    for (const ClassEntry& entry : classes) {
        if (const win32::LONG code = work(entry); code != win32::error::SUCCESS)
            return hresult::fromWin32(code);
        interruptedHereForTests(++done);
    }
    return hresult::fromWin32(transaction.commit());
}

} // namespace

int32_t getClassFactory(std::span<const ClassEntry> classes, const char* clsid, const ClassFactory** factory)
{
    if (!factory)
        return win32::E_POINTER;
    *factory = nullptr;
    // A null id and an unreadable one both end here. Without this check, an empty `wanted` would
    // equal the empty result of a table entry whose own id cannot be read.
    const auto wanted = clsid ? guidFromText(QString::fromUtf8(clsid)) : std::nullopt;
    if (!wanted)
        return hresult::CLASS_E_CLASSNOTAVAILABLE;
    for (const ClassEntry& entry : classes) {
        // Parsed ids are compared, not texts, so hexadecimal digits match in either case.
        if (guidFromText(QString::fromUtf8(entry.clsid)) == wanted) {
            *factory = entry.factory;
            return win32::S_OK;
        }
    }
    return hresult::CLASS_E_CLASSNOTAVAILABLE;
}

int32_t registerServer(std::span<const ClassEntry> classes, const char* libraryPath, const void* symbolInLibrary)
{
    // An empty path counts like a null one: the path is then found from an address inside the
    // library.
    const QString path = libraryPath && *libraryPath ? QString::fromUtf8(libraryPath)
                                                     : QString::fromStdString(win32::componentPath(symbolInLibrary));
    return forEveryClass(classes,
                         [&](const ClassEntry& entry) { return registerInprocServer(registrationOf(entry), path); });
}

int32_t unregisterServer(std::span<const ClassEntry> classes)
{
    return forEveryClass(classes, [](const ClassEntry& entry) { return unregisterClass(registrationOf(entry)); });
}

} // namespace com::detail
