#pragma once
// The "SpecialFolder" ("SF") token's value: the path of a named folder, with an optional
// sub-path. The folders are the shell's special folders, "CommonFiles" from the registry,
// the folders of the library and of the Atlavie product (configured in the registry, with
// defaults that hold tokens of their own and are expanded by later passes), "Exe" (the
// program folder) and "Temp". Names compare byte for byte. Nothing is inserted between
// the folder and the sub-path: "Temp" already ends in "\".
#include "support/iCallContext.h"

#include <string>

namespace bn {

// `count` is 0 to 2 (the resolver checks it): folder name, sub-path argument. Raises
// bnSimpleError "SpecialFolder token (<name>)" for a name that no table knows.
std::string ResolveSpecialFolderToken(iCallContext& context, uint32_t count, const std::string* arguments);

} // namespace bn
