/*
 * Writes, removes and looks up class registrations under HKEY_CLASSES_ROOT, from programmatic
 * identifier to class id and from class id to server. Look-ups go through a cache of each thread's
 * own, which is emptied when the store's mark differs from the one it was filled under. Inside a
 * ClassLookupScope the mark is compared once and then relied on. The registering calls do not
 * touch the cache, so after a change within a scope storeMayHaveChanged must be called before this
 * thread looks at the mark again.
 */
#include "platform/com/ClassRegistry.h"

#include "platform/com/GuidText.h"
#include "platform/win32/Registry.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace com {

using win32::HKEY;
using win32::LONG;
namespace error = win32::error;

namespace {

// Serves both as the path in the store and as the key of the cached servers.
std::string clsidKey(const win32::CLSID& clsid)
{
    return "CLSID\\" + guidText(clsid).toStdString();
}

// Closes a key handle when it goes out of scope.
class Key {
public:
    Key() = default;
    ~Key()
    {
        // The flag decides, not the handle's value, so a failed create or open closes nothing.
        if (m_open)
            win32::RegCloseKey(m_key);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // Opens the key if it exists and makes it if not, missing parents included. Use a Key for one
    // create or open only, since a second would overwrite a handle still open.
    LONG create(const std::string& path)
    {
        const LONG code =
            win32::RegCreateKeyExA(win32::HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0,
                                   win32::access::KEY_WRITE | win32::access::KEY_QUERY_VALUE, nullptr, &m_key, nullptr);
        m_open = code == error::SUCCESS;
        return code;
    }
    LONG open(const std::string& path)
    {
        const LONG code =
            win32::RegOpenKeyExA(win32::HKEY_CLASSES_ROOT, path.c_str(), 0, win32::access::KEY_QUERY_VALUE, &m_key);
        m_open = code == error::SUCCESS;
        return code;
    }
    HKEY handle() const { return m_key; }

private:
    HKEY m_key{};
    bool m_open = false;
};

// A string value with its terminating zero, as the narrow calls store REG_SZ.
LONG writeString(const std::string& path, const char* valueName, const QString& text)
{
    // A null valueName addresses the key's default value, here and in readString.
    Key key;
    if (const LONG code = key.create(path); code != error::SUCCESS)
        return code;
    const QByteArray utf8 = text.toUtf8();
    // The size includes the zero that QByteArray keeps after its data, so "abc" is stored as 4
    // bytes.
    return win32::RegSetValueExA(key.handle(), valueName, 0, win32::regtype::REG_SZ,
                                 reinterpret_cast<const win32::BYTE*>(utf8.constData()),
                                 static_cast<win32::DWORD>(utf8.size() + 1));
}

// Reads a string value; a value of another type reads as not found.
LONG readString(const std::string& path, const char* valueName, QString& text)
{
    Key key;
    if (const LONG code = key.open(path); code != error::SUCCESS)
        return code;
    win32::DWORD type = 0;
    win32::DWORD size = 0;
    // Without a buffer this call gives only the type and size. If the value grows before the
    // second call, that call fails and its code is returned.
    if (const LONG code = win32::RegQueryValueExA(key.handle(), valueName, nullptr, &type, nullptr, &size);
        code != error::SUCCESS)
        return code;
    if (type != win32::regtype::REG_SZ && type != win32::regtype::REG_EXPAND_SZ)
        return error::FILE_NOT_FOUND;
    std::vector<win32::BYTE> data(size);
    if (const LONG code = win32::RegQueryValueExA(key.handle(), valueName, nullptr, &type, data.data(), &size);
        code != error::SUCCESS)
        return code;
    // The second call sets size to what it really read, which may be less than the buffer.
    std::string bytes(data.begin(), data.begin() + size);
    // A string may be stored with or without its terminating zero, so trailing zeros are stripped
    // whatever their number. The caller's text is set only on success.
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    text = QString::fromStdString(bytes);
    return error::SUCCESS;
}

// What this thread has read of the class entries, with the store's mark taken before reading
// them: while the store's mark is the same, the store still says the same.
struct ClassCache {
    struct Identifier {
        LONG code;
        QString clsid;
    };
    // Identifiers asked for that are not registered are kept too; beyond this many entries the
    // cache starts again rather than grow with every name a caller tries.
    static constexpr size_t kMostEntries = 256;

    // False until a mark has been read, and again after a failed reading.
    bool usable = false;
    win32::RegistryMark mark;
    std::unordered_map<QString, Identifier> identifiers;
    std::unordered_map<std::string, ClassServer> servers;
    // How many ClassLookupScope objects are alive on this thread, nested ones included.
    int scopes = 0;
    bool checkedInScope = false;

    void clear()
    {
        identifiers.clear();
        servers.clear();
    }
};

// One per thread, so no lock is needed, and each thread compares the mark for itself.
thread_local ClassCache t_classes;

// This thread's cache, brought up to what the store holds now; null when the store's mark
// cannot be read (the look-up then reads the store, which answers why).
ClassCache* currentClasses()
{
    ClassCache& cache = t_classes;
    // Once checked in a scope, neither the mark nor the store's other changes are looked at until
    // the scope ends or storeMayHaveChanged is called.
    if (cache.scopes > 0 && cache.checkedInScope)
        return cache.usable ? &cache : nullptr;
    win32::RegistryMark mark;
    const bool readable = win32::RegistryStoreMark(mark) == error::SUCCESS;
    // Entries kept while the mark could not be read have nothing to vouch for them, so they go as
    // well.
    if (!readable || !cache.usable || !(mark == cache.mark))
        cache.clear();
    cache.usable = readable;
    // This mark is older than whatever is read next. A change during that reading gives the store
    // a newer mark, and the next check empties the cache.
    cache.mark = mark;
    // Stays false outside a scope, so there each look-up reads the mark.
    cache.checkedInScope = cache.scopes > 0;
    if (!readable)
        return nullptr;
    if (cache.identifiers.size() + cache.servers.size() >= ClassCache::kMostEntries)
        cache.clear();
    return &cache;
}

// Found and not found are settled answers worth keeping. Any other code may pass, so it is
// returned but not remembered.
bool keptAnswer(LONG code)
{
    return code == error::SUCCESS || code == error::FILE_NOT_FOUND;
}

// A tree already gone counts as success, so unregistering twice does no harm.
LONG deleteTreeIfPresent(const std::string& path)
{
    const LONG code = win32::RegDeleteTreeA(win32::HKEY_CLASSES_ROOT, path.c_str());
    return code == error::FILE_NOT_FOUND ? error::SUCCESS : code;
}

LONG registerServer(const ClassRegistration& entry, const char* serverKey, const char* otherServerKey,
                    const QString& server, bool apartment)
{
    const std::string progId = entry.progId.toStdString();
    const std::string classKey = clsidKey(entry.clsid);
    const QString clsidText = guidText(entry.clsid);
    LONG code = error::SUCCESS;
    // Each argument is evaluated before step is entered, so later writes are still attempted after
    // a failure. The first failing code is the one returned: success, 5, success gives 5.
    const auto step = [&code](LONG result) {
        if (code == error::SUCCESS)
            code = result;
    };
    step(writeString(progId, nullptr, entry.className));
    step(writeString(progId + "\\CLSID", nullptr, clsidText));
    step(writeString(classKey, nullptr, entry.className));
    step(writeString(classKey + "\\ProgID", nullptr, entry.progId));
    // Removes the other kind of server, so a class registered anew in one form does not keep its
    // entry in the other.
    step(deleteTreeIfPresent(classKey + "\\" + otherServerKey));
    step(writeString(classKey + "\\" + serverKey, nullptr, server));
    if (apartment)
        step(writeString(classKey + "\\" + serverKey, "ThreadingModel", QStringLiteral("Apartment")));
    return code;
}

} // namespace

LONG registerInprocServer(const ClassRegistration& entry, const QString& libraryPath)
{
    return registerServer(entry, "InprocServer32", "LocalServer32", libraryPath, true);
}

LONG registerLocalServer(const ClassRegistration& entry, const QString& command)
{
    return registerServer(entry, "LocalServer32", "InprocServer32", command, false);
}

LONG unregisterClass(const ClassRegistration& entry)
{
    const std::string progId = entry.progId.toStdString();
    QString registered;
    // The identifier's class id is read before anything is deleted, because it decides whether the
    // identifier's key may go.
    const LONG read = readString(progId + "\\CLSID", nullptr, registered);
    if (read != error::SUCCESS && read != error::FILE_NOT_FOUND)
        return read;
    // If the identifier now names another class, its key stays and only this class's own key is
    // removed. Without a class id under it, the key is removed as a leftover.
    if (read == error::FILE_NOT_FOUND || guidFromText(registered) == entry.clsid) {
        if (const LONG code = deleteTreeIfPresent(progId); code != error::SUCCESS)
            return code;
    }
    return deleteTreeIfPresent(clsidKey(entry.clsid));
}

LONG clsidOfProgId(const QString& progId, QString& clsid)
{
    // A backslash would walk into other keys; such a name is no programmatic identifier.
    if (progId.isEmpty() || progId.contains(QLatin1Char('\\')))
        return error::FILE_NOT_FOUND;
    ClassCache* cache = currentClasses();
    if (cache) {
        // A hit may be a remembered "not found", which returns its code and leaves the caller's
        // clsid as it was.
        if (const auto found = cache->identifiers.find(progId); found != cache->identifiers.end()) {
            if (found->second.code == error::SUCCESS)
                clsid = found->second.clsid;
            return found->second.code;
        }
    }
    QString read;
    const LONG code = readString(progId.toStdString() + "\\CLSID", nullptr, read);
    // Without a readable mark there is no cache, and the answer comes from the store each time.
    if (cache && keptAnswer(code))
        cache->identifiers.emplace(progId, ClassCache::Identifier{code, read});
    if (code == error::SUCCESS)
        clsid = read;
    return code;
}

LONG serverOfClass(const win32::CLSID& clsid, ClassServer& server)
{
    const std::string classKey = clsidKey(clsid);
    server = {};
    ClassCache* cache = currentClasses();
    if (cache) {
        if (const auto found = cache->servers.find(classKey); found != cache->servers.end()) {
            server = found->second;
            return error::SUCCESS;
        }
    }
    // A missing server key leaves its text empty and is no error. A class with neither key
    // therefore succeeds with both texts empty, and that answer is cached too.
    for (auto [name, text] :
         {std::pair{"\\InprocServer32", &server.inprocServer}, std::pair{"\\LocalServer32", &server.localServer}}) {
        const LONG code = readString(classKey + name, nullptr, *text);
        if (!keptAnswer(code))
            return code;
    }
    if (cache)
        cache->servers.emplace(classKey, server);
    return error::SUCCESS;
}

ClassLookupScope::ClassLookupScope()
{
    // Only the outermost scope asks for a new check; a nested one goes on with the check already
    // made.
    if (t_classes.scopes++ == 0)
        t_classes.checkedInScope = false;
}

// Scopes are counted per thread, so one must end on the thread that began it.
ClassLookupScope::~ClassLookupScope()
{
    if (--t_classes.scopes == 0)
        t_classes.checkedInScope = false;
}

// Affects the calling thread only. The entries stay, and the next look-up drops them only if the
// mark has changed.
void ClassLookupScope::storeMayHaveChanged()
{
    t_classes.checkedInScope = false;
}

} // namespace com
