#include "RegistrationTest.h"

#include "listener/registration/RegistrationLog.h"

#include "platform/vb/Clock.h"
#include "platform/vb/Date.h"

#include <gtest/gtest.h>

#include <fstream>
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
