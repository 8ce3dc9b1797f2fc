/*
 * Answers library loads and symbol lookups from one process-wide list of modules, behind a mutex
 * that each public function holds for its whole call. Paths are folded with foldName and compared
 * from the front of the list, so the newest registration is tried before a built-in of the same
 * name. A handle is the address of a list entry; entries are switched off rather than erased, so
 * GetProcAddress and FreeLibrary still accept a handle whose registration is gone.
 */
#include "platform/win32/ModuleTable.h"

#include "platform/win32/DiskSpace.h"
#include "platform/win32/LastError.h"
#include "platform/win32/Msi.h"
#include "platform/win32/NameFold.h"
#include "platform/win32/Paths.h"
#include "platform/win32/SpecialFolders.h"

#include <list>
#include <mutex>
#include <sys/stat.h>

namespace win32 {

namespace {

constexpr DWORD kProcNotFound = 127;

struct Module {
    std::string name; // folded; a bare file name when `inSystemFolder`
    bool inSystemFolder = false;
    bool registered = true;
    bool builtIn = false;
    bool needsFile = false;
    std::string path; // as registered
    ModuleExports exports;
    int loads = 0;
};

bool isBareName(const std::string& path)
{
    return path.find_first_of("\\/:") == std::string::npos;
}

Module makeModule(const std::string& path, ModuleExports exports, NeedsFile needsFile = NeedsFile::No)
{
    Module module;
    module.path = path;
    module.needsFile = needsFile == NeedsFile::Yes;
    module.name = foldName(path);
    module.inSystemFolder = isBareName(path);
    module.exports = std::move(exports);
    return module;
}

struct Table {
    std::mutex mutex;
    // Registrations, newest first, then the built-in modules. Entries are never erased, so a
    // handle stays valid after its registration is removed.
    std::list<Module> modules;

    Table()
    {
        modules.push_back(makeModule(
            "SHFolder.dll",
            {{"SHGetFolderPathA", toProc(&SHGetFolderPathA)}, {"SHGetFolderPathW", toProc(&SHGetFolderPathW)}}));
        modules.back().builtIn = true;
        modules.push_back(makeModule("kernel32.dll", {{"GetDiskFreeSpaceExA", toProc(&GetDiskFreeSpaceExA)}}));
        modules.back().builtIn = true;
        modules.push_back(makeModule("msi.dll", {{"MsiGetProductInfoA", toProc(&MsiGetProductInfoA)}}, NeedsFile::Yes));
        modules.back().builtIn = true;
    }

    // Runs at each lookup, so a module can come and go with its file. A bare name is looked for
    // under systemFolder(). stat follows links, so a link to a regular file counts; a folder does
    // not.
    static bool fileThere(const Module& module)
    {
        const std::string path = module.inSystemFolder ? systemFolder() + "\\" + module.path : module.path;
        struct stat status { };
        return stat(nativePath(path).c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }

    // Compares only the folded path as registered, so a module registered by its bare name is not
    // removed by its full system path. The caller holds the mutex.
    bool unregister(const std::string& path)
    {
        const std::string folded = foldName(path);
        for (Module& module : modules) {
            if (module.registered && !module.builtIn && module.name == folded) {
                module.registered = false;
                return true;
            }
        }
        return false;
    }

    // A module registered as SHFolder.dll matches that name and also the system folder's path
    // followed by it. One whose needed file is missing is passed over, and the search goes on to
    // later entries.
    Module* find(const std::string& path)
    {
        const std::string folded = foldName(path);
        std::string inSystemFolder;
        for (Module& module : modules) {
            if (!module.registered)
                continue;
            bool matches = folded == module.name;
            if (!matches && module.inSystemFolder) {
                if (inSystemFolder.empty())
                    inSystemFolder = foldName(systemFolder() + "\\");
                matches = folded == inSystemFolder + module.name;
            }
            if (matches && (!module.needsFile || fileThere(module)))
                return &module;
        }
        return nullptr;
    }

    // Compares addresses without reading through the handle, so a null or unknown value simply
    // finds nothing. Unregistered entries are still found.
    Module* fromHandle(HMODULE handle)
    {
        for (Module& module : modules) {
            if (&module == handle)
                return &module;
        }
        return nullptr;
    }
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

void registerModule(const std::string& windowsPath, ModuleExports exports, NeedsFile needsFile)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    // The old entry is switched off, not overwritten: handles to it keep their exports and load
    // count, and the new entry starts at 0 loads.
    modules.unregister(windowsPath);
    modules.modules.push_front(makeModule(windowsPath, std::move(exports), needsFile));
}

bool unregisterModule(const std::string& windowsPath)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    return modules.unregister(windowsPath);
}

namespace {

// The registered module at a path, the table's lock held by the caller; none sets the last error.
Module* registeredModule(Table& modules, const char* path)
{
    Module* module = path ? modules.find(path) : nullptr;
    if (!module)
        SetLastError(error::MOD_NOT_FOUND);
    return module;
}

} // namespace

HMODULE LoadLibraryA(const char* path)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    Module* module = registeredModule(modules, path);
    if (module)
        ++module->loads;
    return module;
}

HMODULE GetModuleHandleA(const char* path)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    return registeredModule(modules, path);
}

FARPROC GetProcAddress(HMODULE handle, const char* name)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    const Module* module = modules.fromHandle(handle);
    if (!module) {
        SetLastError(error::INVALID_HANDLE);
        return nullptr;
    }
    for (const auto& [exported, address] : module->exports) {
        if (name && exported == name)
            return address;
    }
    SetLastError(kProcNotFound);
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    Module* module = modules.fromHandle(handle);
    // A handle from GetModuleHandleA with no load outstanding is refused too, which keeps the
    // count from going below 0.
    if (!module || module->loads == 0) {
        SetLastError(error::INVALID_HANDLE);
        return FALSE_;
    }
    --module->loads;
    return TRUE_;
}

int moduleLoadCount(const std::string& windowsPath)
{
    Table& modules = table();
    std::lock_guard lock(modules.mutex);
    // The lookup is by path, so loads still held on an unregistered entry are not counted.
    const Module* module = modules.find(windowsPath);
    return module ? module->loads : 0;
}

} // namespace win32
