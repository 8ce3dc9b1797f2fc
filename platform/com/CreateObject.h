#pragma once
#include "platform/com/Object.h"
#include "platform/win32/ComTypes.h"

#include <QString>
#include <QStringList>

namespace com {

// VB's CreateObject: finds the class that `progId` names (without case) in the registry store
// that the environment names, loads its library and asks the library's factory for a new
// object. The store and the library's path are read again on every creation, so a class
// installed, removed or re-registered while the program runs is found as it is now.
//
// Any failure raises 429 "ActiveX component can't create object: <cause>", with `progId` as
// the source. Out-of-process servers (LocalServer32) are not started yet: their classes fail
// with 429 and say so.
ObjectPtr CreateObject(const QString& progId);

// CoCreateInstance for an in-process class by its id; fails as CreateObject does (the source
// is the class id).
ObjectPtr createInstance(const win32::CLSID& clsid);

// Tries each programmatic identifier in order and answers the first object that can be made
// with its position in the list; failures are passed over. Null and -1 when none can be made.
struct FirstObject {
    ObjectPtr object;
    qsizetype index = -1;
};
FirstObject CreateFirstObject(const QStringList& progIds);

} // namespace com
