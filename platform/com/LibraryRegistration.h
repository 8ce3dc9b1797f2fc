#pragma once
#include <QString>

namespace com {

// What a self-registration tool does: loads a component library and has it register (or
// unregister) its classes in the registry store that the environment names. `path` must be
// absolute; it is the path registered.
//
// Raises vb::Error: 429 when the library cannot be loaded or exports no registration entry
// point; the library's (negative) HRESULT when its registration fails, with the store's
// reason when the store could not be used.
void registerLibrary(const QString& path);
void unregisterLibrary(const QString& path);

} // namespace com
