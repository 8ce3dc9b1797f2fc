#pragma once
// The Windows Installer's product query, MsiGetProductInfoA, answered from the products that
// the installer stand-in recorded in the user's data folder (userDataFolder()/msi-products).
// It is the entry point of the built-in module "msi.dll" (ModuleTable.h), which loads only
// while the file msi.dll is in the machine's system folder.
#include "platform/win32/Types.h"

#include <optional>
#include <string>

namespace win32 {

namespace msi {
constexpr UINT ERROR_INVALID_PARAMETER = 87;
constexpr UINT ERROR_MORE_DATA = 234;
constexpr UINT ERROR_UNKNOWN_PRODUCT = 1605;
constexpr UINT ERROR_UNKNOWN_PROPERTY = 1608;
} // namespace msi

// The property ("VersionString" or "ProductName") of the installed product. `size` holds the
// buffer's size in characters and receives the value's length without terminator. Answers 0;
// 87 for a code that is not a GUID in braces or a null argument; 1605 for a product not
// installed; 1608 for another property; 234 when the value and its terminator do not fit (the
// buffer then holds as much as fits).
UINT MsiGetProductInfoA(const char* product, const char* property, char* buffer, DWORD* size);

struct InstalledProduct {
    std::string code;
    std::string version;
    std::string name;
};

// The products file and its entries.
std::string msiProductsFile();
std::optional<InstalledProduct> findInstalledProduct(const std::string& code);
// Adds or replaces the product's entry (codes compare without case); false with the reason
// when the file cannot be written or a field holds a tab or a line break, which the file's
// one-line, tab-separated entries cannot carry (the file is then left as it was).
bool recordInstalledProduct(const InstalledProduct& product, std::string* error = nullptr);

bool isProductCode(const std::string& code);

} // namespace win32
