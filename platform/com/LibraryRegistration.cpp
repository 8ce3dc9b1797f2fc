/*
 * Has a component library register or unregister its own classes by calling a function that the
 * library exports. Both public calls take the same path: load the library through LibraryCache,
 * look up the export, call it, and turn a failing result into a vb::Error. The registry store is
 * examined only after such a failure, to add its reason to the message.
 */
#include "platform/com/LibraryRegistration.h"

#include "platform/com/ComponentEntryPoints.h"
#include "platform/com/LibraryCache.h"
#include "platform/vb/Error.h"
#include "platform/win32/Registry.h"

namespace com {

namespace {

// Why the store cannot be used, as this module sees it; empty when it can. The library has its
// own copy of the registry layer, so its reason is not visible from here.
QString storeProblem()
{
    win32::HKEY key{};
    // The empty subkey stands for the root itself, so the test does not depend on what is
    // registered.
    const win32::LONG code =
        win32::RegOpenKeyExA(win32::HKEY_CLASSES_ROOT, "", 0, win32::access::KEY_QUERY_VALUE, &key);
    if (code == win32::error::SUCCESS) {
        win32::RegCloseKey(key);
        return {};
    }
    return QString::fromStdString(win32::RegistryStoreError());
}

void* entryPoint(const QString& path, const char* name)
{
    std::string failure;
    void* library = LibraryCache::load(path.toStdString(), failure);
    if (!library)
        throw vb::Error(429, QString::fromStdString(failure), path);
    void* function = LibraryCache::symbol(library, name);
    if (!function)
        throw vb::Error(429, QStringLiteral("library \"%1\" is not a component library (it has no %2)").arg(path, name),
                        path);
    return function;
}

void check(win32::HRESULT result, const QString& path, const QString& what)
{
    if (win32::SUCCEEDED(result))
        return;
    // The cast to unsigned makes a negative result print as eight hex digits: -1 gives 0xffffffff.
    QString description = QStringLiteral("%1 of \"%2\" failed with HRESULT 0x%3")
                              .arg(what, path)
                              .arg(static_cast<uint32_t>(result), 8, 16, QLatin1Char('0'));
    if (const QString problem = storeProblem(); !problem.isEmpty())
        description += QStringLiteral(": ") + problem;
    throw vb::Error(result, description, path);
}

} // namespace

void registerLibrary(const QString& path)
{
    auto function = reinterpret_cast<RegisterServerFunction>(entryPoint(path, registerServerEntry));
    // The UTF-8 bytes live only until this statement ends, so the pointer is valid during the call
    // and no longer.
    check(function(path.toUtf8().constData()), path, QStringLiteral("Registration"));
}

void unregisterLibrary(const QString& path)
{
    auto function = reinterpret_cast<UnregisterServerFunction>(entryPoint(path, unregisterServerEntry));
    check(function(), path, QStringLiteral("Unregistration"));
}

} // namespace com
