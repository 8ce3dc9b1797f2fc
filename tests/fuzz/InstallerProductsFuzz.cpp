// The installer service's products file: version NUL name NUL code suffix, recorded beside a
// product already there. A product recorded reads back field for field, one refused leaves the
// file as it was, and the other product is never disturbed.
#include "FuzzSupport.h"

#include "platform/win32/Msi.h"

#include <filesystem>
#include <string>

using namespace quorvane::fuzz;
using namespace win32;

namespace {

constexpr const char* kKept = "{6F1A2B3C-4D5E-4F60-8172-93A4B5C6D7E8}";
constexpr const char* kOtherStart = "{00000000-0000-0000-0000-0000000000";

bool sameProduct(const std::optional<InstalledProduct>& read, const InstalledProduct& expected)
{
    return read && read->code == expected.code && read->version == expected.version && read->name == expected.name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    privateFolder();
    const auto part = parts(bytes(data, size), 3);
    // The code varies in its last two places only, so that it stays a product code.
    std::string suffix(part[2].substr(0, 2));
    suffix.resize(2, '0');
    const InstalledProduct product{std::string(kOtherStart) + suffix + "}", std::string(part[0]), std::string(part[1])};
    const InstalledProduct kept{kKept, "1.3.0", "Atlavie Explorer"};

    std::filesystem::remove(msiProductsFile());
    require(recordInstalledProduct(kept), "the first product is recorded");
    if (recordInstalledProduct(product)) {
        require(sameProduct(findInstalledProduct(product.code), product), "a recorded product reads back");
    } else {
        require(!findInstalledProduct(product.code), "a refused product leaves no entry");
    }
    require(sameProduct(findInstalledProduct(kKept), kept), "the other product is undisturbed");
    return 0;
}
