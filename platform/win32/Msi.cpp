/*
 * Keeps the installed products in a text file and answers version and name queries from it. Each
 * lookup parses the whole file again through readProducts, so an entry written by
 * recordInstalledProduct shows at the next query. Recording loads the full list, replaces the
 * matching entry and swaps in a complete new file. Lookup and replacement compare codes through
 * the same folded form, so they agree on which entry belongs to a code.
 */
#include "platform/win32/Msi.h"

#include "platform/win32/NameFold.h"
#include "platform/win32/Paths.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace win32 {

namespace {

std::vector<InstalledProduct> readProducts()
{
    std::vector<InstalledProduct> products;
    // A file that cannot be opened leaves the stream failed, so the loop never runs and the answer
    // is an empty list.
    std::ifstream in(msiProductsFile());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        InstalledProduct product;
        // A line with nothing after its first tab is skipped. The name takes the rest of the line
        // and may be missing, which leaves it empty.
        if (std::getline(fields, product.code, '\t') && std::getline(fields, product.version, '\t')) {
            std::getline(fields, product.name);
            products.push_back(product);
        }
    }
    return products;
}

bool sameCode(const std::string& a, const std::string& b)
{
    return foldName(a) == foldName(b);
}

} // namespace

std::string msiProductsFile()
{
    return userDataFolder() + "/msi-products";
}

bool isProductCode(const std::string& code)
{
    if (code.size() != 38 || code.front() != '{' || code.back() != '}')
        return false;
    // The dashes split the 36 inner characters into hex groups of 8, 4, 4, 4 and 12; the first
    // group fills 1 to 8, so the first dash is at 9.
    for (size_t i = 1; i < 37; ++i) {
        const char c = code[i];
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::optional<InstalledProduct> findInstalledProduct(const std::string& code)
{
    for (const InstalledProduct& product : readProducts()) {
        if (sameCode(product.code, code))
            return product;
    }
    return std::nullopt;
}

bool recordInstalledProduct(const InstalledProduct& product, std::string* error)
{
    // The file is one line per product with tab-separated fields; a field holding a tab or a
    // line end would shift or split the entry, so it is refused rather than written.
    for (const auto& [field, text] :
         {std::pair{"code", &product.code}, std::pair{"version", &product.version}, std::pair{"name", &product.name}}) {
        if (text->find_first_of("\t\r\n") != std::string::npos) {
            if (error)
                *error = std::string("the product's ") + field + " holds a tab or a line break";
            return false;
        }
    }
    std::vector<InstalledProduct> products = readProducts();
    // Removing every match before appending leaves one entry per code; an updated product moves to
    // the end of the file.
    std::erase_if(products, [&](const InstalledProduct& p) { return sameCode(p.code, product.code); });
    products.push_back(product);
    if (!makePrivateFolders(userDataFolder(), error))
        return false;
    // Written beside the file and renamed over it, so a reader never sees half a file.
    const std::string file = msiProductsFile();
    const std::string temporary = file + ".new";
    // O_TRUNC discards what an interrupted run left behind, and O_NOFOLLOW makes the open fail
    // when the name is a symbolic link.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    std::string text;
    for (const InstalledProduct& p : products)
        text += p.code + "\t" + p.version + "\t" + p.name + "\n";
    // A short write counts as a failure, so an incomplete list is not renamed over the old one.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || std::rename(temporary.c_str(), file.c_str()) != 0) {
        if (error)
            *error = "cannot write " + file;
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

UINT MsiGetProductInfoA(const char* product, const char* property, char* buffer, DWORD* size)
{
    if (!product || !property || !isProductCode(product) || (buffer && !size))
        return msi::ERROR_INVALID_PARAMETER;
    const std::optional<InstalledProduct> installed = findInstalledProduct(product);
    if (!installed)
        return msi::ERROR_UNKNOWN_PRODUCT;
    std::string value;
    if (std::strcmp(property, "VersionString") == 0)
        value = installed->version;
    else if (std::strcmp(property, "ProductName") == 0)
        value = installed->name;
    else
        return msi::ERROR_UNKNOWN_PROPERTY;
    if (!size)
        return 0;
    // The capacity is saved first because the same variable then receives the full length, even
    // when the value does not fit.
    const DWORD capacity = *size;
    *size = static_cast<DWORD>(value.size());
    if (!buffer)
        return 0;
    // "1.2.3" needs 6 characters: with a capacity of 5 the buffer gets "1.2." and a terminator,
    // while `size` receives 5.
    if (value.size() + 1 > capacity) {
        if (capacity > 0) {
            std::memcpy(buffer, value.data(), capacity - 1);
            buffer[capacity - 1] = '\0';
        }
        return msi::ERROR_MORE_DATA;
    }
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return 0;
}

} // namespace win32
