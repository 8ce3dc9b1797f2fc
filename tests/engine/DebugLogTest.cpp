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
