/*
 * Checks the SQLite file behind the registry calls: where it is, who may touch it, and how it
 * behaves with several processes, damage and transactions. The tests go through the ordinary
 * registry functions, mostly by writeNumber and readNumber, and switch stores by changing
 * QUORVANE_REGISTRY for a scope. Each helper call opens its key anew, so it follows the variable
 * as it stands at that moment. Where a second process is needed the test forks, and the child
 * answers through its exit status.
 */
#include "platform/win32/RegistryStore.h"
#include "platform/win32/FileTrust.h"
#include "platform/win32/Registry.h"

#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace win32;
using win32::FileUser;
namespace e = win32::error;

namespace {

// Keeps the set-id and sticky bits besides the permissions. stat follows links, so for a link this
// would be the mode of its target.
mode_t modeOf(const std::filesystem::path& path)
{
    struct stat info { };
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Creates the key if needed and returns the first error met, so callers can tell a store that does
// not open from a successful write. The key is closed whether or not the value could be set.
LONG writeNumber(const char* path, const std::string& name, DWORD value)
{
    HKEY key{};
    LONG rc = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, access::KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != e::SUCCESS)
        return rc;
    rc = RegSetValueExA(key, name.c_str(), 0, regtype::REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return rc;
}

// Opens without creating: a missing key and a missing value both give FILE_NOT_FOUND, and reading
// never adds a key.
LONG readNumber(const char* path, const std::string& name, DWORD& value)
{
    HKEY key{};
    LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access::KEY_READ, &key);
    if (rc != e::SUCCESS)
        return rc;
    DWORD size = sizeof value;
    rc = RegQueryValueExA(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return rc;
}

} // namespace

class RegistryStoreTest : public quorvane::test::IsolatedTest { };

TEST_F(RegistryStoreTest, DefaultStoreIsPrivateFileInDataFolder)
{
    // An empty variable counts as not set, which brings the default location into play.
    quorvane::test::ScopedEnv noStore("QUORVANE_REGISTRY", "");
    const std::filesystem::path expected = dir() / "data" / "quorvane" / "registry.sqlite3";
    EXPECT_EQ(RegistryStore::location(), expected.string());
    ASSERT_EQ(writeNumber("Software\\Test", "n", 1), e::SUCCESS);
    EXPECT_EQ(modeOf(expected.parent_path()), 0700u);
    // The store and the files that go with it (write-ahead log, shared index).
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(expected.parent_path())) {
        ++files;
        EXPECT_EQ(modeOf(entry.path()), 0600u) << entry.path();
    }
    // Guards the loop above, which would pass without checking anything if the folder were empty.
    EXPECT_GE(files, 1);
    // registryFile() is the store the tests otherwise use; with the variable emptied it must not
    // come into being.
    EXPECT_FALSE(std::filesystem::exists(registryFile()));
}

TEST_F(RegistryStoreTest, StoreFollowsEnvironmentAndIsCreatedPrivate)
{
    ASSERT_EQ(writeNumber("Software\\Test", "n", 1), e::SUCCESS);
    EXPECT_EQ(modeOf(registryFile()), 0600u);

    // Another store named by the environment is another registry; switching back finds
    // the first one's data again.
    const std::filesystem::path other = dir() / "deeper" / "other.sqlite3";
    {
        quorvane::test::ScopedEnv switched("QUORVANE_REGISTRY", other.string());
        DWORD value = 0;
        EXPECT_EQ(readNumber("Software\\Test", "n", value), e::FILE_NOT_FOUND);
        ASSERT_EQ(writeNumber("Software\\Test", "n", 2), e::SUCCESS);
        EXPECT_EQ(modeOf(other), 0600u);
        EXPECT_EQ(modeOf(other.parent_path()), 0700u);
    }
    DWORD value = 0;
    ASSERT_EQ(readNumber("Software\\Test", "n", value), e::SUCCESS);
    EXPECT_EQ(value, 1u);

    // A store file replaced under a running program is opened afresh, not read from the
    // old file.
    std::filesystem::remove(registryFile());
    // The value was readable a moment ago, so finding it now would mean that the connection to the
    // removed file was still in use.
    EXPECT_EQ(readNumber("Software\\Test", "n", value), e::FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, HandleKeepsTheStoreItWasOpenedIn)
{
    HKEY key{};
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, access::KEY_ALL_ACCESS, nullptr, &key, nullptr),
              e::SUCCESS);
    // The variable changes while the key is open. The write below must still go to the first
    // store, so the key is not found when it is looked up by path in the new one.
    quorvane::test::ScopedEnv switched("QUORVANE_REGISTRY", (dir() / "other.sqlite3").string());
    const DWORD value = 9;
    EXPECT_EQ(RegSetValueExA(key, "v", 0, regtype::REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4), e::SUCCESS);
    RegCloseKey(key);
    DWORD read = 0;
    EXPECT_EQ(readNumber("K", "v", read), e::FILE_NOT_FOUND);
}

TEST_F(RegistryStoreTest, StoreThatCannotBeOpenedIsAnErrorNotAnEmptyRegistry)
{
    const std::filesystem::path notAStore = dir() / "garbage.sqlite3";
    // Long enough to be read as a database page, but without the header SQLite expects.
    std::ofstream(notAStore) << std::string(4096, 'x');
    const std::filesystem::path aFolder = dir() / "folder";
    std::filesystem::create_directory(aFolder);
    const std::filesystem::path underAFile = notAStore / "registry.sqlite3";

    for (const std::filesystem::path& path : {notAStore, aFolder, underAFile}) {
        quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", path.string());
        HKEY key{};
        // An empty subkey names the root itself, which needs no stored key, so the only thing that
        // can fail is opening the store.
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, access::KEY_READ, &key), e::CANTOPEN) << path;
        EXPECT_EQ(writeNumber("Software", "n", 1), e::CANTOPEN) << path;
        EXPECT_NE(RegistryStoreError().find(path.string()), std::string::npos) << RegistryStoreError();
    }
    // The text still comes from the last path in the loop, the one that runs through a regular
    // file, so that path has to stay last in the list.
    EXPECT_NE(RegistryStoreError().find("Not a directory"), std::string::npos) << RegistryStoreError();
    // The file that is not a store is left as it was.
    EXPECT_EQ(std::filesystem::file_size(notAStore), 4096u);
}

TEST_F(RegistryStoreTest, TwoProcessesWriteAtOnce)
{
    constexpr int kWrites = 150;
    // SQLite does not allow an open connection to be carried across fork and used there. Having
    // the store open at this point puts the children in exactly that position.
    ASSERT_EQ(writeNumber("Shared", "start", 0), e::SUCCESS); // the parent has the store open too

    // Each child writes its own values and, each time, one value that both write.
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                failures +=
                    writeNumber("Shared", "c" + std::to_string(child) + "_" + std::to_string(i), i) != e::SUCCESS;
                // Both children update the same value, so they compete for one row as well as for
                // the store. A write that gives up because the other process holds the lock counts
                // as a failure.
                failures += writeNumber("Shared\\Both", "last", static_cast<DWORD>(child)) != e::SUCCESS;
            }
            // Leaves without running the test framework's or the parent's exit code a second time.
            // The failures are reduced to a status the parent can check.
            _exit(failures == 0 ? 0 : 1);
        }
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    HKEY key{};
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Shared", 0, access::KEY_READ, &key), e::SUCCESS);
    DWORD values = 0, subKeys = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                               nullptr, nullptr),
              e::SUCCESS);
    RegCloseKey(key);
    // The starting value plus 150 from each child makes 301. "last" is not among them, because it
    // lies in the subkey Both, which is the one subkey counted below.
    EXPECT_EQ(values, 1u + 2 * kWrites);
    EXPECT_EQ(subKeys, 1u);
    for (int child = 0; child < 2; ++child) {
        DWORD value = 0;
        ASSERT_EQ(readNumber("Shared", "c" + std::to_string(child) + "_" + std::to_string(kWrites - 1), value),
                  e::SUCCESS);
        EXPECT_EQ(value, DWORD(kWrites - 1));
    }
}

TEST_F(RegistryStoreTest, AStoreAnotherUserCouldChangeIsRefusedAndSaysHowToMendIt)
{
    // Each case leaves the store path in a state someone else could have put it in.
    const std::filesystem::path existing = dir() / "existing.sqlite3";
    {
        quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", existing.string());
        ASSERT_EQ(writeNumber("Software", "n", 1), e::SUCCESS);
    }
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> prepare; // the store path, made unsafe
        std::string reason;
    };
    // The reason must name what is wrong and, where one command mends it, give that command with
    // the path filled in. The strings are built now, but each prepare runs only when its case is
    // reached.
    const std::vector<Case> cases = {
        {"dangling link",
         [&] {
             std::filesystem::create_symlink(dir() / "elsewhere.sqlite3", dir() / "dangling.sqlite3");
             return dir() / "dangling.sqlite3";
         },
         "it is a symbolic link"},
        {"link to a store",
         [&] {
             std::filesystem::create_symlink(existing, dir() / "link.sqlite3");
             return dir() / "link.sqlite3";
         },
         "it is a symbolic link"},
        {"readable by others",
         [&] {
             std::filesystem::copy_file(existing, dir() / "open.sqlite3");
             ::chmod((dir() / "open.sqlite3").c_str(), 0644);
             return dir() / "open.sqlite3";
         },
         "(mode 0644); run chmod 600 " + (dir() / "open.sqlite3").string()},
        {"folder writable by all",
         [&] {
             // The mode is set separately, because the umask would take bits away from a folder
             // created with it.
             std::filesystem::create_directory(dir() / "public");
             ::chmod((dir() / "public").c_str(), 0777);
             return dir() / "public" / "registry.sqlite3";
         },
         "its folder " + (dir() / "public").string() + " can be written by other users (mode 0777)"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = c.prepare();
        // symlink_status looks at the link itself, so the dangling link counts as a link and not
        // as missing. For the store in the open folder the type is "not found", and it must still
        // be that afterwards.
        const auto before = std::filesystem::symlink_status(path).type();
        quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", path.string());
        HKEY key{};
        EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, access::KEY_READ, &key), e::CANTOPEN) << c.name;
        EXPECT_EQ(writeNumber("Software", "n", 2), e::CANTOPEN) << c.name;
        // Position 0 means that the message starts with this text and the reason follows it.
        EXPECT_EQ(RegistryStoreError().find("cannot open the registry store " + path.string() + ": "), 0u)
            << c.name << ": " << RegistryStoreError();
        EXPECT_NE(RegistryStoreError().find(c.reason), std::string::npos) << c.name << ": " << RegistryStoreError();
        // Nothing was made or changed: not the link's target, not a file in the open folder.
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << c.name;
    }
    // Opening the dangling link for writing would have created its target.
    EXPECT_FALSE(std::filesystem::exists(dir() / "elsewhere.sqlite3"));
    // The store is refused, not quietly repaired: the mode stays as the user left it.
    EXPECT_EQ(modeOf(dir() / "open.sqlite3"), 0644u);
}

TEST_F(RegistryStoreTest, AStoreIsKeptWhereOthersMayOnlyAddFilesOrInItsOwnersGroup)
{
    // The sticky bit stops others from renaming or removing the user's files.
    std::filesystem::create_directory(dir() / "sticky");
    ::chmod((dir() / "sticky").c_str(), 01777);
    {
        quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", (dir() / "sticky" / "registry.sqlite3").string());
        EXPECT_EQ(writeNumber("Software", "n", 1), e::SUCCESS) << RegistryStoreError();
    }
    // A group-writable folder is refused unless its group holds this user alone.
    const std::filesystem::path group = dir() / "group";
    std::filesystem::create_directory(group);
    ::chmod(group.c_str(), 0770);
    struct stat info { };
    ASSERT_EQ(::stat(group.c_str(), &info), 0);
    // A new folder often gets the user's private group, for which access is granted. Root can hand
    // it to another group and so reach the refusal; other users test whichever case their group
    // gives. The -1 leaves the owner unchanged.
    if (info.st_gid == FileUser::current().privateGroup && geteuid() == 0) {
        ASSERT_EQ(::chown(group.c_str(), static_cast<uid_t>(-1), 4242), 0);
    }
    // Read again, since the group may just have changed and the expectation below depends on it.
    ASSERT_EQ(::stat(group.c_str(), &info), 0);
    quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", (group / "registry.sqlite3").string());
    if (info.st_gid == FileUser::current().privateGroup) {
        EXPECT_EQ(writeNumber("Software", "n", 1), e::SUCCESS) << RegistryStoreError();
    } else {
        EXPECT_EQ(writeNumber("Software", "n", 1), e::CANTOPEN);
        EXPECT_NE(RegistryStoreError().find("(mode 0770)"), std::string::npos) << RegistryStoreError();
    }
}

TEST_F(RegistryStoreTest, AStoreOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file away; FileTrustTest covers the rule";
    ASSERT_EQ(writeNumber("Software", "n", 1), e::SUCCESS);
    const std::filesystem::path foreign = dir() / "foreign.sqlite3";
    std::filesystem::copy_file(registryFile(), foreign);
    // Root could read and write this file whatever its owner, so the refusal must come from
    // comparing the owner and not from a failed open.
    ASSERT_EQ(::chown(foreign.c_str(), 4242, 4242), 0);
    quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", foreign.string());
    EXPECT_EQ(writeNumber("Software", "n", 2), e::CANTOPEN);
    EXPECT_NE(RegistryStoreError().find("it belongs to user 4242"), std::string::npos) << RegistryStoreError();
}

TEST_F(RegistryStoreTest, ADamagedStoreReportsSqlitesOwnText)
{
    ASSERT_EQ(writeNumber("Software\\Test", "n", 1), e::SUCCESS);
    // Everything into the main file, then every page after the first overwritten; a second
    // process opens the damaged store afresh.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(registryFile().c_str(), &db), SQLITE_OK);
    // Moves the write-ahead log into the main file and empties it. Otherwise intact copies of the
    // pages could be read from the log and hide the damage.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const auto size = std::filesystem::file_size(registryFile());
    // Makes sure there is something after the first page to overwrite, and keeps the subtraction
    // below from wrapping around.
    ASSERT_GT(size, 4096u);
    {
        // Opened for reading and writing together so that the file is not truncated. The first
        // page keeps the header, so the file still passes for a database and the damage only shows
        // when other pages are read.
        std::fstream file(registryFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(4096);
        file << std::string(size - 4096, '\xff');
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        DWORD value = 0;
        const LONG rc = readNumber("Software\\Test", "n", value);
        const std::string& why = RegistryStoreError();
        const bool named = why.find(registryFile().string()) != std::string::npos;
        // "malformed" is SQLite's wording for a corrupt database. "not an error" is its text for
        // success, which would show up if the message were fetched after a later call had reset
        // the error.
        const bool sqlites =
            why.find("malformed") != std::string::npos && why.find("not an error") == std::string::npos;
        // Checks made by the test framework in a child would not reach the parent, so all three
        // conditions are folded into the exit status.
        _exit(rc != e::SUCCESS && named && sqlites ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(RegistryStoreTest, ATransactionKeepsAllItsWritesOrNone)
{
    ASSERT_EQ(writeNumber("Before", "n", 1), e::SUCCESS);
    {
        // Going out of scope without commit undoes everything written since the start, both the
        // new key and the changed value, so "Before" reads 1 again and not 2.
        RegistryTransaction dropped;
        ASSERT_EQ(dropped.status(), e::SUCCESS);
        ASSERT_EQ(writeNumber("Dropped\\A", "n", 1), e::SUCCESS);
        ASSERT_EQ(writeNumber("Before", "n", 2), e::SUCCESS);
        // Left without commit: as if the process had stopped here.
    }
    DWORD value = 0;
    EXPECT_EQ(readNumber("Dropped\\A", "n", value), e::FILE_NOT_FOUND);
    ASSERT_EQ(readNumber("Before", "n", value), e::SUCCESS);
    EXPECT_EQ(value, 1u);

    RegistryTransaction kept;
    ASSERT_EQ(kept.status(), e::SUCCESS);
    // Only one transaction can be open at a time. The second reports this through its status and
    // leaves the first one untouched.
    RegistryTransaction nested;
    EXPECT_EQ(nested.status(), e::CANTWRITE);
    ASSERT_EQ(writeNumber("Kept\\A", "n", 1), e::SUCCESS);
    // A call that fails inside undoes only its own part; the others stay in the transaction.
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Kept"), e::ACCESS_DENIED);
    ASSERT_EQ(writeNumber("Kept\\B", "n", 2), e::SUCCESS);
    EXPECT_EQ(kept.commit(), e::SUCCESS);
    // A transaction can be committed once; after that there is nothing left to write.
    EXPECT_EQ(kept.commit(), e::CANTWRITE);
    ASSERT_EQ(readNumber("Kept\\A", "n", value), e::SUCCESS);
    ASSERT_EQ(readNumber("Kept\\B", "n", value), e::SUCCESS);
    EXPECT_EQ(value, 2u);
}

// The mark a cache of the store keeps: it stays while only reads happen, and moves with every
// change, whoever makes it.
TEST_F(RegistryStoreTest, TheStoresMarkMovesWithEveryChangeWhoeverMakesIt)
{
    ASSERT_EQ(writeNumber("Marked", "n", 1), e::SUCCESS);
    // Wraps a change so that it runs in a forked child. The parent waits for the child to end, so
    // the change is complete before the next mark is taken. The change is captured by copy,
    // because the wrapper is called long after this lambda has returned.
    const auto inAnotherProcess = [](std::function<void()> change) {
        return [=] {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                change();
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        };
    };
    // Declared outside the table because the transaction spans two rows: one opens it and writes,
    // the next drops it without commit.
    std::unique_ptr<RegistryTransaction> transaction;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The rows run in order and build on one another. Each write stores a different number, so it
    // is a real change, and the write inside the transaction creates again the key that the row
    // before deleted.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a read",
         [] {
             DWORD value = 0;
             EXPECT_EQ(readNumber("Marked", "n", value), e::SUCCESS);
         },
         false},
        {"a write of this thread", [] { writeNumber("Marked", "n", 2); }, true},
        {"a write of another thread", [] { std::thread([] { writeNumber("Marked", "n", 3); }).join(); }, true},
        {"a write of another process", inAnotherProcess([] { writeNumber("Marked", "n", 4); }), true},
        {"a key deleted by another process", inAnotherProcess([] { RegDeleteTreeA(HKEY_CURRENT_USER, "Marked"); }),
         true},
        {"a write inside a transaction",
         [&] {
             transaction = std::make_unique<RegistryTransaction>();
             writeNumber("Marked", "n", 5);
         },
         true},
        {"the transaction undone", [&] { transaction.reset(); }, true},
        {"the store file removed", [&] { std::filesystem::remove(RegistryStore::location()); }, true},
    };
    RegistryMark before;
    ASSERT_EQ(RegistryStoreMark(before), e::SUCCESS);
    for (const Case& c : cases) {
        c.change();
        RegistryMark after;
        ASSERT_EQ(RegistryStoreMark(after), e::SUCCESS) << c.what;
        EXPECT_EQ(!(after == before), c.moves) << c.what;
        // Each row is compared with the mark left by the row before it, not with the first one, so
        // a single move cannot make the later rows pass.
        before = after;
    }
}
