#include "EngineTest.h"

#include "defaults/engine/DebugLog.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include <filesystem>
#include <fstream>

namespace {

using defaults::DebugLog;
using enginetest::EngineTest;

class DebugLogTest : public EngineTest { };

TEST_F(DebugLogTest, WritesEachMessageAsOneQuotedRecordLikeWriteHash)
{
    EXPECT_EQ(DebugLog::path(), (logFolder() / "debug.txt").string());
    EXPECT_TRUE(DebugLog::append(QStringLiteral("Field 'AltRef' = 'BC/0042'")));
    // Inner quotes are not escaped; a message with a line break spans two lines in one record.
    EXPECT_TRUE(DebugLog::append(QStringLiteral("Error in 'RealCreateRecord', -2147217873\r\nThe \"AltRef\" column")));
    EXPECT_TRUE(DebugLog::append(QString::fromUtf8("Field 'Ward' = 'Bryn Ddŵr'")));
    EXPECT_EQ(logBytes(),
              "\"Field 'AltRef' = 'BC/0042'\"\r\n"
              "\"Error in 'RealCreateRecord', -2147217873\r\nThe \"AltRef\" column\"\r\n"
              "\"Field 'Ward' = 'Bryn Dd\xC5\xB5r'\"\r\n");
}

TEST_F(DebugLogTest, GatheredRecordsAreEachMessagesUtf8BetweenQuotes)
{
    const QString messages[] = {
        QString(),
        QStringLiteral("Opening sequence fields (2)"),
        QStringLiteral("\x7f and a null \0 inside"),
        QString::fromUtf8("Ward 'Bryn Dd\xC5\xB5r' \xE2\x82\xAC \xF0\x9F\x98\x80"),
        QString(QChar(0xD800)) + QStringLiteral("a lone surrogate"),
        QStringLiteral("\u00ff").repeated(300),
    };
    QByteArray gathered;
    QByteArray expected;
    for (const QString& message : messages) {
        DebugLog::appendRecord(gathered, message);
        expected += '"' + message.toUtf8() + "\"\r\n";
        EXPECT_EQ(DebugLog::record(message), '"' + message.toUtf8() + "\"\r\n");
    }
    EXPECT_EQ(gathered, expected);
}

TEST_F(DebugLogTest, AFileThatCannotBeWrittenIsSkippedWithoutFailing)
{
    DebugLog::remove(); // nothing there: nothing happens
    // Something that is not a file under the name: the record is skipped.
    std::filesystem::create_directories(logFile());
    EXPECT_FALSE(DebugLog::append(QStringLiteral("lost")));
    std::filesystem::remove(logFile());

    // A link planted under the file's name is not followed.
    const auto target = dir() / "elsewhere.txt";
    std::ofstream(target) << "kept";
    std::filesystem::create_symlink(target, logFile());
    EXPECT_FALSE(DebugLog::append(QStringLiteral("redirected")));
    std::ifstream in(target);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "kept");
}

// The traces of the last creations are kept newest first; a creation without a trace moves
// none of them.
TEST_F(DebugLogTest, RotationKeepsTheLastTracesNewestFirst)
{
    const auto kept = [&](int n) { return logFolder() / ("debug." + std::to_string(n) + ".txt"); };
    const auto content = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        std::string line;
        std::getline(in, line);
        return line;
    };
    for (int i = 1; i <= DebugLog::KeptFiles + 2; ++i) {
        DebugLog::rotate(DebugLog::path());
        std::ofstream(logFile()) << "trace " << i;
    }
    DebugLog::rotate(DebugLog::path());
    EXPECT_FALSE(std::filesystem::exists(logFile()));
    for (int n = 1; n <= DebugLog::KeptFiles; ++n)
        EXPECT_EQ(content(kept(n)), "trace " + std::to_string(DebugLog::KeptFiles + 3 - n)) << n;
    EXPECT_FALSE(std::filesystem::exists(kept(DebugLog::KeptFiles + 1)));
    // Nothing traced since: nothing moves.
    DebugLog::rotate(DebugLog::path());
    EXPECT_EQ(content(kept(1)), "trace " + std::to_string(DebugLog::KeptFiles + 2));
    EXPECT_EQ(content(kept(DebugLog::KeptFiles)), "trace 3");
}

TEST_F(DebugLogTest, AnObjectTracesOnlyWhileItsDebugModeIsOn)
{
    auto engine = defaults::clsCreateNewRecord::create();
    engine->WriteDebugLog(QStringLiteral("off"));
    EXPECT_FALSE(std::filesystem::exists(logFile()));
    engine->setDebugMode(true);
    engine->WriteDebugLog(QStringLiteral("on"));
    // A second object switching its trace off does not stop the first.
    auto other = std::make_shared<defaults::clsCreateNewRecord>();
    other->WriteDebugLog(QStringLiteral("other, off"));
    engine->WriteDebugLog(QStringLiteral("still on"));
    EXPECT_EQ(logBytes(), "\"on\"\r\n\"still on\"\r\n");
}

} // namespace
