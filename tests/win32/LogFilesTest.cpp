/*
 * Covers where logs go, how their folder and files are made, and how an append reports failure.
 * The folder comes from QUORVANE_LOG_FOLDER, else from an existing folder beside the program, else
 * from the user's data folder. Appends return false and name the failed stage through
 * LogAppendFailure. The last test checks FileDescriptor, which owns a descriptor and closes it,
 * together with writeAll.
 */
#include "platform/win32/LogFiles.h"

#include "platform/win32/FileDescriptor.h"

#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace win32;
using quorvane::test::ScopedEnv;

namespace {

class LogFilesTest : public quorvane::test::IsolatedTest {
protected:
    // A file that cannot be opened reads as an empty string, not as an error.
    std::string read(const std::filesystem::path& file) const
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    static mode_t modeOf(const std::filesystem::path& path)
    {
        struct stat info { };
        // lstat describes a link itself and not the file it points to.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        // Drops the file type but keeps the setuid, setgid and sticky bits, so a result of 0700
        // also means that none of these is set.
        return info.st_mode & 07777;
    }
};

TEST_F(LogFilesTest, TheSettingWinsThenTheFolderBesideThenThePerUserFolder)
{
    const auto beside = dir() / "program";
    std::filesystem::create_directories(beside);
    const std::string perUser = (dir() / "data" / "quorvane").string();
    struct Case {
        std::string setting;
        std::string besideFolder;
        std::string expected;
    };
    // The setting wins even though the folder beside exists, and its trailing slash is dropped:
    // "set/deeper/" comes back as "set/deeper". An empty setting counts as none, and a folder
    // beside that does not exist is passed over, not created.
    const Case cases[] = {
        // Every test sets its own log folder; it is made, private, on first use.
        {logFolder().string(), beside.string(), logFolder().string()},
        {(dir() / "set" / "deeper/").string(), beside.string(), (dir() / "set" / "deeper").string()},
        {"", beside.string(), beside.string()},
        {"", (dir() / "missing").string(), perUser},
        {"", "", perUser},
    };
    for (const Case& c : cases) {
        const ScopedEnv setting("QUORVANE_LOG_FOLDER", c.setting);
        EXPECT_EQ(win32::logFolder(c.besideFolder), c.expected) << c.setting << " | " << c.besideFolder;
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.expected;
    }
    // Both levels had to be created, and each must be private, not just the last.
    EXPECT_EQ(modeOf(dir() / "set"), 0700u);
    EXPECT_EQ(modeOf(dir() / "set" / "deeper"), 0700u);
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing"));
}

// The log folder is made once a process, not each time it is asked for; a log whose folder went
// since is created again with its folder, private; a folder no log folder was made as is not.
TEST_F(LogFilesTest, ALogFolderThatWentIsMadeAgainByTheNextLog)
{
    const auto folder = dir() / "logs" / "deeper";
    const ScopedEnv setting("QUORVANE_LOG_FOLDER", folder.string());
    ASSERT_EQ(win32::logFolder({}), folder.string());
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove_all(dir() / "logs");
    EXPECT_EQ(win32::logFolder({}), folder.string());

    // Starts as Write so that None below proves that a success overwrites it.
    LogAppendFailure failure = LogAppendFailure::Write;
    EXPECT_TRUE(appendToLogFile((folder / "debug.txt").string(), "again\r\n", "HEADER\r\n", &failure));
    EXPECT_EQ(failure, LogAppendFailure::None);
    // The old file went with its folder, so this append creates the file and the header comes
    // first.
    EXPECT_EQ(read(folder / "debug.txt"), "HEADER\r\nagain\r\n");
    EXPECT_EQ(modeOf(dir() / "logs"), 0700u);
    EXPECT_EQ(modeOf(folder), 0700u);

    EXPECT_FALSE(appendToLogFile((dir() / "never" / "debug.txt").string(), "lost", {}, &failure));
    EXPECT_EQ(failure, LogAppendFailure::Open);
    EXPECT_FALSE(std::filesystem::exists(dir() / "never"));
}

TEST_F(LogFilesTest, FilesArePrivateAppendedAndNeverFollowALink)
{
    const auto file = dir() / "Error.log";
    EXPECT_TRUE(appendToLogFile(file.string(), "first\r\n"));
    EXPECT_TRUE(appendToLogFile(file.string(), "second\r\n"));
    EXPECT_EQ(read(file), "first\r\nsecond\r\n");
    EXPECT_EQ(modeOf(file), 0600u);

    const int fd = openLogFile(file.string());
    ASSERT_GE(fd, 0);
    // Close-on-exec keeps the descriptor out of programs this process starts. O_APPEND puts each
    // write at the current end of the file, so writers sharing a log do not overwrite each other.
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_APPEND);
    ::close(fd);

    const auto target = dir() / "elsewhere.txt";
    // The target exists and can be written, so only the refusal to follow a link can make the open
    // fail.
    std::ofstream(target) << "kept";
    const auto planted = dir() / "planted.log";
    std::filesystem::create_symlink(target, planted);
    EXPECT_LT(openLogFile(planted.string()), 0);
    EXPECT_FALSE(appendToLogFile(planted.string(), "redirected"));
    EXPECT_EQ(read(target), "kept");
}

TEST_F(LogFilesTest, OnlyTheAppendThatCreatesTheFileWritesTheHeader)
{
    const auto file = dir() / "Registration.log";
    LogAppendFailure failure = LogAppendFailure::Write;
    EXPECT_TRUE(appendToLogFile(file.string(), "first\r\n", "HEADER\r\n\r\n", &failure));
    EXPECT_EQ(failure, LogAppendFailure::None);
    // The header is passed again, but the file now exists, so only the text is added; the failure
    // pointer may be left out.
    EXPECT_TRUE(appendToLogFile(file.string(), "second\r\n", "HEADER\r\n\r\n"));
    EXPECT_EQ(read(file), "HEADER\r\n\r\nfirst\r\nsecond\r\n");
    EXPECT_EQ(modeOf(file), 0600u);

    const struct {
        std::filesystem::path path;
        LogAppendFailure failure;
    } cases[] = {
        {dir() / "missing" / "Registration.log", LogAppendFailure::Open},
        {dir(), LogAppendFailure::Open}, // a folder cannot be written as a file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(appendToLogFile(c.path.string(), "lost", "HEADER", &failure));
        EXPECT_EQ(failure, c.failure);
    }
    // This Linux device opens normally and fails each write as if the disk were full, which
    // reaches the Write failure that the rows above cannot. Where it does not exist the check is
    // skipped.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(appendToLogFile("/dev/full", "lost", {}, &failure));
        EXPECT_EQ(failure, LogAppendFailure::Write);
    }
}

TEST_F(LogFilesTest, ADescriptorIsClosedOnceByItsOwner)
{
    // The raw number is kept so that it can be probed after its owner has closed it.
    int fd = ::open((dir() / "owned").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    {
        FileDescriptor owner(fd);
        FileDescriptor moved(std::move(owner));
        // A move must empty its source; if both kept the number, the second close could hit a
        // descriptor opened since under the same number.
        EXPECT_FALSE(owner.valid());
        EXPECT_TRUE(writeAll(moved.get(), "all of it"));
    }
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1); // closed at the end of the owner's life
    EXPECT_EQ(read(dir() / "owned"), "all of it");

    FileDescriptor owner(::open((dir() / "owned").c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(owner.close());
    EXPECT_FALSE(owner.close()); // nothing left to close
    EXPECT_FALSE(writeAll(-1, "x"));
}

} // namespace
