#include "RegistrationTest.h"

#include "listener/registration/RegistrationLog.h"

#include "platform/vb/Clock.h"
#include "platform/vb/Date.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using registrationtest::RegistrationTest;

class RegistrationLogTest : public RegistrationTest {
protected:
    RegistrationLogTest() { useDestination(1, QStringLiteral("TC")); }

    fs::path logFile() const { return templateFolder() / "Portvigil_RegistrationLog.txt"; }

    static std::string bytesOf(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    vb::ScopedClock clock{vb::Date::fromParts(2024, 12, 17, 9, 30)};
    listener::RegistrationLog log{*window};
};

TEST_F(RegistrationLogTest, TheFirstMessageCreatesTheFileWithItsHeaderAndLaterOnesAppend)
{
    log.WriteLog(QStringLiteral("----"));
    log.WriteLog(QStringLiteral("Preparing data\r\n"));
    log.WriteLog(QStringLiteral("No records deleted"));
    EXPECT_EQ(bytesOf(logFile()),
              "QUORVANE PORTVIGIL REGISTRATION LOG - Created on 17/12/2024\r\n\r\n"
              "----\r\n"
              "Preparing data\r\n\r\n"
              "No records deleted\r\n");
    EXPECT_EQ(fs::status(logFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A registration's lines go to one open file, each in it as soon as it is written; a file
// deleted meanwhile is started afresh, and the end of the session closes it.
TEST_F(RegistrationLogTest, ASessionOfLinesKeepsOneFileOpenAndEachLineIsInItAtOnce)
{
    const auto descriptorsOfTheLog = [this] {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ignored;
            if (fs::read_symlink(entry.path(), ignored) == logFile())
                ++count;
        }
        return count;
    };
    const std::string header = "QUORVANE PORTVIGIL REGISTRATION LOG - Created on 17/12/2024\r\n\r\n";
    log.WriteLog(QStringLiteral("one"));
    EXPECT_EQ(bytesOf(logFile()), header + "one\r\n");
    log.WriteLog(QStringLiteral("two"));
    EXPECT_EQ(bytesOf(logFile()), header + "one\r\ntwo\r\n");
    EXPECT_EQ(descriptorsOfTheLog(), 1);

    fs::remove(logFile());
    log.WriteLog(QStringLiteral("three"));
    EXPECT_EQ(bytesOf(logFile()), header + "three\r\n");
    EXPECT_EQ(descriptorsOfTheLog(), 1);

    log.endSession();
    EXPECT_EQ(descriptorsOfTheLog(), 0);
    log.WriteLog(QStringLiteral("four"));
    EXPECT_EQ(bytesOf(logFile()), header + "three\r\nfour\r\n");
}

// Whatever is done to the open log or its folder between two lines of a session, the next line
// goes to the file under the log's name then: one deleted, moved away or replaced is started
// afresh (so is one in a store folder moved away and made again), one only touched is kept.
TEST_F(RegistrationLogTest, TheNextLineGoesToTheFileUnderTheNameWhateverWasDoneToItMidSession)
{
    const std::string header = "QUORVANE PORTVIGIL REGISTRATION LOG - Created on 17/12/2024\r\n\r\n";
    const struct {
        const char* change;
        std::function<void()> make;
        std::string after; // the log after the next line
    } cases[] = {
        {"deleted", [&] { fs::remove(logFile()); }, header + "next\r\n"},
        {"moved away", [&] { fs::rename(logFile(), dir() / "away.txt"); }, header + "next\r\n"},
        {"replaced",
         [&] {
             std::ofstream(dir() / "new.txt", std::ios::binary) << "new\r\n";
             fs::rename(dir() / "new.txt", logFile());
         },
         "new\r\nnext\r\n"},
        {"folder moved and made again",
         [&] {
             fs::rename(templateFolder(), dir() / "oldstore");
             fs::create_directory(templateFolder());
         },
         header + "next\r\n"},
        {"touched", [&] { fs::permissions(logFile(), fs::perms::owner_read | fs::perms::owner_write); },
         header + "one\r\ntwo\r\nnext\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Right after the first line (the file opened just before) and later in a session.
        for (const bool second : {false, true}) {
            fs::remove_all(dir() / "oldstore");
            fs::remove(logFile());
            log.endSession();
            log.WriteLog(QStringLiteral("one"));
            if (second)
                log.WriteLog(QStringLiteral("two"));
            c.make();
            log.WriteLog(QStringLiteral("next"));
            std::string expected = c.after;
            if (!second && expected.find("two\r\n") != std::string::npos)
                expected.erase(expected.find("two\r\n"), 5);
            EXPECT_EQ(bytesOf(logFile()), expected) << second;
            log.WriteLog(QStringLiteral("last"));
            EXPECT_EQ(bytesOf(logFile()), expected + "last\r\n") << second;
        }
    }
}

// The template store changed in the middle of a session: the next line goes to the log of the
// store named then, and back again.
TEST_F(RegistrationLogTest, ALineGoesToTheLogOfTheStoreNamedWhenItIsWritten)
{
    const std::string header = "QUORVANE PORTVIGIL REGISTRATION LOG - Created on 17/12/2024\r\n\r\n";
    const fs::path otherStore = dir() / "other store";
    fs::create_directory(otherStore);
    log.WriteLog(QStringLiteral("one"));
    window->setTemplateStore(QString::fromStdString(otherStore.string()));
    log.WriteLog(QStringLiteral("two"));
    window->setTemplateStore(QString::fromStdString(templateFolder().string()));
    log.WriteLog(QStringLiteral("three"));
    EXPECT_EQ(bytesOf(logFile()), header + "one\r\nthree\r\n");
    EXPECT_EQ(bytesOf(otherStore / "Portvigil_RegistrationLog.txt"), header + "two\r\n");
}

TEST_F(RegistrationLogTest, AnExistingFileKeepsWhatItHolds)
{
    std::ofstream(logFile(), std::ios::binary) << "earlier\r\n";
    log.WriteLog(QStringLiteral("Element count OK\r\n"));
    EXPECT_EQ(bytesOf(logFile()), "earlier\r\nElement count OK\r\n\r\n");
}

// The log is UTF-8, as every file written for people: names beyond Latin-1 and the euro sign
// read back as written.
TEST_F(RegistrationLogTest, AMessageIsWrittenInUtf8)
{
    std::ofstream(logFile(), std::ios::binary) << "earlier\r\n";
    const QString message = QStringLiteral("APPLICANT_NAME='Łukasz Zoë Ångström', FEE='€ 185'");
    log.WriteLog(message);
    const std::string bytes = bytesOf(logFile());
    EXPECT_EQ(bytes, "earlier\r\n" + message.toUtf8().toStdString() + "\r\n");
    EXPECT_EQ(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())),
              QStringLiteral("earlier\r\n") + message + QStringLiteral("\r\n"));

    // A text that is ASCII up to its last character, one beyond the basic plane, and none.
    const QString lastOnly = QStringLiteral("Reference B/1 \u00e9");
    const QString beyond = QString::fromUcs4(U"x \U0001F600 y");
    log.WriteLog(lastOnly);
    log.WriteLog(beyond);
    log.WriteLog(QString());
    EXPECT_EQ(bytesOf(logFile()), bytes + lastOnly.toUtf8().toStdString() + "\r\n" + "x \xf0\x9f\x98\x80 y\r\n\r\n");
}

TEST_F(RegistrationLogTest, AMessageThatCannotBeWrittenIsLostSilently)
{
    window->setTemplateStore(QString::fromStdString((dir() / "missing").string()));
    log.WriteLog(QStringLiteral("lost"));
    EXPECT_FALSE(fs::exists(dir() / "missing"));
    EXPECT_FALSE(fs::exists(logFolder() / "Error.log"));

    // A link in the file's place is never written through.
    window->setTemplateStore(QString::fromStdString(templateFolder().string()));
    std::ofstream(dir() / "other.txt") << "other";
    fs::create_symlink(dir() / "other.txt", logFile());
    log.WriteLog(QStringLiteral("lost too"));
    EXPECT_EQ(bytesOf(dir() / "other.txt"), "other");
}

TEST_F(RegistrationLogTest, TheUserNameIsTheAccountTheListenerRunsAs)
{
    const passwd* account = getpwuid(geteuid());
    ASSERT_TRUE(account);
    EXPECT_EQ(GeneralRoutines::NTDomainUserName(), QString::fromLocal8Bit(account->pw_name));
}

} // namespace
