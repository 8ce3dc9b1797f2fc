// Which files and folders another user could change: the rules behind the registry store and
// component libraries, checked for a user the test chooses.
#include "platform/win32/FileTrust.h"

#include "tests/fixtures/IsolatedTest.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using win32::FileUser;

namespace {

class FileTrustTest : public quorvane::test::IsolatedTest {
protected:
    // A library file in a folder of its own, each with the mode given.
    std::string library(const char* folderName, mode_t folderMode, mode_t fileMode)
    {
        const std::filesystem::path folder = dir() / folderName;
        std::filesystem::create_directory(folder);
        const std::filesystem::path file = folder / "libcomponent.so";
        std::ofstream(file) << "code";
        EXPECT_EQ(::chmod(file.c_str(), fileMode), 0);
        EXPECT_EQ(::chmod(folder.c_str(), folderMode), 0);
        return file.string();
    }

    static gid_t groupOf(const std::string& path)
    {
        struct stat info { };
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_gid;
    }

    const FileUser me{geteuid(), static_cast<gid_t>(-1)};
};

TEST_F(FileTrustTest, ALibraryIsTrustedOnlyWhereNoOneElseCanChangeIt)
{
    struct Case {
        const char* folder;
        mode_t folderMode;
        mode_t fileMode;
        bool groupIsMine; // the folder's and file's group holds this user alone
        const char* refusal; // in the reason; empty when the library is trusted
    };
    const Case cases[] = {
        {"private", 0700, 0755, false, ""},
        {"shared-read", 0755, 0644, false, ""},
        {"sticky", 01777, 0755, false, ""},
        {"group", 0770, 0755, false, "can be written by other users (mode 0770)"},
        {"own-group", 0770, 0775, true, ""},
        {"open", 0777, 0755, false, "run chmod go-w "},
        {"file-group", 0755, 0775, false, "other users may change it (mode 0775)"},
        {"file-open", 0700, 0757, true, "other users may change it (mode 0757)"},
    };
    for (const Case& c : cases) {
        const std::string path = library(c.folder, c.folderMode, c.fileMode);
        const FileUser who{me.user, c.groupIsMine ? groupOf(path) : static_cast<gid_t>(-1)};
        const std::string reason = win32::untrustedLibrary(path, who);
        if (*c.refusal == '\0') {
            EXPECT_EQ(reason, "") << c.folder;
        } else {
            EXPECT_NE(reason.find(c.refusal), std::string::npos) << c.folder << ": " << reason;
        }
    }
}

TEST_F(FileTrustTest, ALinkedLibraryIsCheckedWhereItReallyLies)
{
    const std::string real = library("open", 0777, 0755);
    std::filesystem::create_directory(dir() / "private");
    const std::filesystem::path link = dir() / "private" / "libcomponent.so";
    std::filesystem::create_symlink(real, link);
    const std::string reason = win32::untrustedLibrary(link.string(), me);
    EXPECT_NE(reason.find("its folder " + (dir() / "open").string() + " can be written"), std::string::npos) << reason;
}

TEST_F(FileTrustTest, FilesOfAnotherUserAreNotTrusted)
{
    // Files the test makes belong to the user it runs as; seen by someone else they are foreign.
    const std::string path = library("private", 0700, 0755);
    const FileUser other{me.user == 0 ? 4242u : me.user + 1, static_cast<gid_t>(-1)};
    if (me.user == 0) {
        // Root's files are trusted by everyone: the library and folder are handed to a third user.
        ASSERT_EQ(::chown(path.c_str(), 4343, 4343), 0);
        EXPECT_EQ(win32::untrustedLibrary(path, me).find("belongs to user 4343"), std::string("it ").size())
            << win32::untrustedLibrary(path, me);
        ASSERT_EQ(::chown(std::filesystem::path(path).parent_path().c_str(), 4343, 4343), 0);
    }
    const std::string reason = win32::untrustedLibrary(path, other);
    EXPECT_NE(reason.find("belongs to user"), std::string::npos) << reason;

    struct stat info { };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    info.st_mode = S_IFREG | 0600;
    EXPECT_NE(win32::untrustedStoreFile(path, info, other).find("belongs to user"), std::string::npos);
    EXPECT_EQ(
        win32::untrustedStoreFile(path, info, FileUser{info.st_uid, static_cast<gid_t>(-1)}).find("belongs to user"),
        std::string::npos);
}

} // namespace
