// msiexec: the installer service stand-in. Understands
//     msiexec [/l<options> LOG] /i PACKAGE [PROPERTY=VALUE ...]
// A package is a text file of "Name=Value" lines: ProductCode (a GUID in braces),
// ProductVersion and ProductName, and optionally ExitCode, which makes the installation fail
// with that code. Installing records the product in the user's products file, so the
// installer service's product query finds it; the next install of the same product is an
// upgrade. The log, when asked for, is written as a new private file (mode 0600, never
// through a symbolic link).
//
// It ends with the installer's own codes, through win32::ExitProcess so that the parent sees
// all of a code that does not fit an exit status: 0 installed, 1639 a command line it does
// not understand, 1622 a log it cannot write, 1619 a package it cannot open, 1603 a product
// it cannot record, and the package's ExitCode when it asks for one (1603 when that is not a
// number). No failure ever ends with 0.
#include "platform/win32/Msi.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Process.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr win32::DWORD kInstallFailure = 1603;
constexpr win32::DWORD kPackageOpenFailed = 1619;
constexpr win32::DWORD kLogFailure = 1622;
constexpr win32::DWORD kInvalidCommandLine = 1639;

class Log {
public:
    bool open(const std::string& path)
    {
        m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        return m_fd >= 0;
    }
    ~Log()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    void line(const std::string& text)
    {
        if (m_fd < 0)
            return;
        const std::string out = text + "\r\n";
        [[maybe_unused]] const ssize_t written = ::write(m_fd, out.data(), out.size());
    }

private:
    int m_fd = -1;
};

std::map<std::string, std::string> readPackage(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

// The package's ExitCode as a Windows exit code: a decimal number of 32 bits, negative ones
// as Windows stores them; nothing for any other text.
std::optional<win32::DWORD> exitCodeOf(const std::string& text)
{
    if (text.empty() || text.size() > 11)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()
        || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-') || value < INT32_MIN
        || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<win32::DWORD>(value);
}

std::string now()
{
    char text[32];
    const std::time_t t = std::time(nullptr);
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", std::localtime(&t));
    return text;
}

} // namespace

win32::DWORD install(int argc, char* argv[])
{
    std::string logPath;
    std::string package;
    std::vector<std::string> properties;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if ((argument.starts_with("/l") || argument.starts_with("/L")) && i + 1 < argc) {
            logPath = argv[++i];
        } else if ((argument == "/i" || argument == "/I") && i + 1 < argc) {
            package = argv[++i];
        } else if (argument.find('=') != std::string::npos && !argument.starts_with("/")) {
            properties.push_back(argument);
        } else {
            std::fprintf(stderr, "msiexec: not understood: %s\n", argument.c_str());
            return kInvalidCommandLine;
        }
    }
    if (package.empty()) {
        std::fprintf(stderr, "usage: msiexec [/l<options> LOG] /i PACKAGE [PROPERTY=VALUE ...]\n");
        return kInvalidCommandLine;
    }

    Log log;
    if (!logPath.empty() && !log.open(win32::nativePath(logPath))) {
        std::fprintf(stderr, "msiexec: cannot write the log %s: %s\n", logPath.c_str(), std::strerror(errno));
        return kLogFailure;
    }
    log.line("=== Verbose logging started: " + now() + " ===");
    log.line("Package: " + package);
    for (const std::string& property : properties)
        log.line("Property: " + property);

    const std::map<std::string, std::string> values = readPackage(win32::nativePath(package));
    const auto value = [&](const char* name) {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
    win32::InstalledProduct product{value("ProductCode"), value("ProductVersion"), value("ProductName")};
    if (!win32::isProductCode(product.code) || product.version.empty()) {
        log.line("The package cannot be opened or is not a valid installation package.");
        log.line("=== Logging stopped: " + now() + " ===");
        return kPackageOpenFailed;
    }
    const bool upgrade = win32::findInstalledProduct(product.code).has_value();
    log.line(std::string(upgrade ? "Upgrading " : "Installing ") + product.name + " " + product.version + " "
             + product.code);
    if (const std::string exitCode = value("ExitCode"); !exitCode.empty()) {
        const std::optional<win32::DWORD> code = exitCodeOf(exitCode);
        if (!code) {
            log.line("Installation failed: ExitCode '" + exitCode + "' is not a number.");
            log.line("=== Logging stopped: " + now() + " ===");
            return kInstallFailure;
        }
        if (*code != 0) {
            log.line("Installation failed with code " + exitCode + ".");
            log.line("=== Logging stopped: " + now() + " ===");
            return *code;
        }
    }
    std::string error;
    if (!win32::recordInstalledProduct(product, &error)) {
        log.line("The product cannot be recorded: " + error);
        log.line("=== Logging stopped: " + now() + " ===");
        return kInstallFailure;
    }
    log.line("Installation completed successfully.");
    log.line("=== Logging stopped: " + now() + " ===");
    return 0;
}

int main(int argc, char* argv[])
{
    win32::ExitProcess(install(argc, argv));
}
