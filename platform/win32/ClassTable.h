#pragma once
// Creation of COM objects by class id. In-process classes register a factory function in a
// process-wide table; CoCreateInstance looks the class up there.
#include "platform/win32/ComTypes.h"

#include <functional>

namespace win32 {

// Makes a new object and answers the interface asked for (one reference) through *object.
using ClassFactory = std::function<HRESULT(IUnknown* outer, const IID& iid, void** object)>;

// Registering a class again replaces its factory.
void RegisterInprocClass(const CLSID& clsid, ClassFactory factory);
void RevokeInprocClass(const CLSID& clsid);

// REGDB_E_CLASSNOTREG when the class has no in-process factory (or the context asks for
// none); *object is null on every failure.
HRESULT CoCreateInstance(const CLSID& clsid, IUnknown* outer, DWORD context, const IID& iid, void** object);

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" exactly: braces, hyphens
// in place, hexadecimal digits of either case, nothing before or after. Anything else
// answers CO_E_IIDSTRING and leaves *iid unchanged.
HRESULT IIDFromString(const char16_t* text, IID* iid);

} // namespace win32
