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

} // namespace com
