#pragma once
// The class entries under HKEY_CLASSES_ROOT of the registry store:
//
//   <ProgID>                          default: the class name
//   <ProgID>\CLSID                    default: the class id, "{…}"
//   CLSID\{…}                         default: the class name
//   CLSID\{…}\ProgID                  default: the programmatic identifier
//   CLSID\{…}\InprocServer32          default: the library's path; ThreadingModel "Apartment"
//   CLSID\{…}\LocalServer32           default: the command that starts an out-of-process server
//
// Calls answer the registry call's Win32 code (0 on success); win32::RegistryStoreError()
// tells why a store could not be used.
//
// The look-ups (clsidOfProgId, serverOfClass) keep what they read, per thread, as long as the
// store stays as it was (win32::RegistryStoreMark): a write to the store by this process or by
// any other one, a store file replaced or another store named by the environment drops it, so
// a class registered or removed anywhere is seen by the next look-up. Failures of the store
// itself are never kept.
#include "platform/win32/ComTypes.h"

#include <QString>

namespace com {

struct ClassRegistration {
    win32::CLSID clsid;
    QString progId;
    QString className;
};

// A class is served either in process or by a local server; registering one way removes the
// other.
win32::LONG registerInprocServer(const ClassRegistration& entry, const QString& libraryPath);
win32::LONG registerLocalServer(const ClassRegistration& entry, const QString& command);
// Removes the class id's entries, and the programmatic identifier's when it still names this
// class (another class may have taken it over since). Absent entries are not an error.
win32::LONG unregisterClass(const ClassRegistration& entry);

// The class id text a programmatic identifier names (compared without case).
win32::LONG clsidOfProgId(const QString& progId, QString& clsid);

// Where a class is served from; empty texts for what is not registered.
struct ClassServer {
    QString inprocServer;
    QString localServer;
};
win32::LONG serverOfClass(const win32::CLSID& clsid, ClassServer& server);

// While one lives on this thread, its class look-ups ask the store whether it changed only
// once, at the first of them, and answer as the store was then: for a run of look-ups that
// nothing of this thread writes in between. Code that may have written to the store meanwhile
// (a component library's own code) calls storeMayHaveChanged(), and the next look-up asks again.
class ClassLookupScope {
public:
    ClassLookupScope();
    ~ClassLookupScope();
    ClassLookupScope(const ClassLookupScope&) = delete;
    ClassLookupScope& operator=(const ClassLookupScope&) = delete;

    static void storeMayHaveChanged();
};

} // namespace com
