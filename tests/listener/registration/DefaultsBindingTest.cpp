/*
 * Checks how DefaultsBinding chooses among the installed components, hands the chosen one its
 * settings and has it create a record, and what comes back when that fails. The components are
 * test libraries that write the members reached to calls.txt, so the tests can compare the calls
 * and their order as text. Environment variables tell the libraries where to write, what to answer
 * and which calls to fail, and they have to be set before AddRecord runs. Libraries must likewise
 * be installed first; without one, AddRecord shows a warning and gives an empty key.
 */
#include "RegistrationTest.h"

#include "tests/fixtures/ScopedEnv.h"

#include "listener/registration/DefaultsBinding.h"

#include "platform/ado/AdoConstants.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/ui/VbConstants.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "BuiltPaths.h"

namespace {

using quorvane::test::ScopedEnv;
using registrationtest::RegistrationTest;

const char* const v3632 = REGTEST_V3632_LIBRARY;
const char* const v363 = REGTEST_V363_LIBRARY;
const char* const v362 = REGTEST_V362_LIBRARY;
const char* const v361 = REGTEST_V361_LIBRARY;

class DefaultsBindingTest : public RegistrationTest {
protected:
    // Runs once the members below exist, so binding already refers to the window when the
    // destination is set in it.
    DefaultsBindingTest() { useDestination(1, QStringLiteral("TC")); }

    static void install(std::initializer_list<const char*> libraries)
    {
        for (const char* library : libraries)
            com::registerLibrary(QString::fromUtf8(library));
    }

    // The members the components were reached by, in order.
    std::string calls() const
    {
        // A file that was never written reads as an empty text, so an empty result means that no
        // call was recorded.
        std::ifstream in(dir() / "calls.txt");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void expectNoComponentBox()
    {
        prompter().expectMsgBox(QStringLiteral("No Valid Defaults Component could be found, please check your "
                                               "installation and try again"),
                                ui::vbOKOnly | ui::vbExclamation | ui::vbSystemModal,
                                QCoreApplication::applicationName(), ui::vbOK);
    }

    // Stands before binding so that the variable is set before the binding is made and outlives
    // it.
    ScopedEnv recordFile{"REGISTRATION_TEST_RECORD", (dir() / "calls.txt").string()};
    listener::DefaultsBinding binding{*window};
};

TEST_F(DefaultsBindingTest, TheNewestInstalledVersionCreatesTheRecordWithDebugModeExceptOnTheOldest)
{
    const struct {
        std::initializer_list<const char*> installed;
        const char* used;
        bool debugMode;
    } cases[] = {
        {{v361, v362, v363, v3632}, "3.6.3.2", true},
        {{v362, v363}, "3.6.3", true},
        {{v362}, "3.6.2", true},
        {{v361}, "3.6.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.used);
        for (const char* library : {v3632, v363, v362, v361})
            com::unregisterLibrary(QString::fromUtf8(library));
        std::filesystem::remove(dir() / "calls.txt");
        install(c.installed);

        QString recordType;
        EXPECT_EQ(binding.AddRecord(QStringLiteral("TC"), QString(), QStringLiteral("FULL PLANS"), &recordType),
                  QStringLiteral("TC/0001"));
        EXPECT_EQ(recordType, QStringLiteral("FULL PLANS"));
        const std::string v = std::string(c.used) + " ";
        // The whole text is compared, so the order counts: DebugMode comes first where it is set
        // at all, the record type last before CreateRecord. The open=1 shows that the connection
        // was open when the record was created.
        EXPECT_EQ(calls(),
                  (c.debugMode ? v + "DebugMode=True\n" : std::string()) + v + "AppCode=TC\n" + v
                      + "DBType=1 (Integer)\n" + v + "DBOwner=dbo\n" + v + "AppDefaultType=FULL PLANS\n" + v
                      + "CreateRecord() open=1\n");
    }
}

TEST_F(DefaultsBindingTest, WithoutAComponentTheWarningIsShownOnceAndNoKeyComesBack)
{
    expectNoComponentBox();
    EXPECT_EQ(binding.AddRecord(QStringLiteral("TC"), QString(), QStringLiteral("FULL PLANS")), QString());
    EXPECT_EQ(calls(), "");
}

TEST_F(DefaultsBindingTest, OnlyTheFirstFailureNumbered2101IsRetried)
{
    install({v362});
    // Each list gives the error numbers for successive calls. With 2101 once, CreateRecord is
    // tried again and gives the key; with 2101 twice, the second failure ends it. A 2101 from
    // AppCode already uses up the one retry, so the 2101 from CreateRecord after it is final. A 5
    // from AppCode is passed over and leaves the retry unused, while a 5 from CreateRecord ends
    // the attempt at once.
    const struct {
        const char* appCodeFailures;
        const char* createFailures;
        const char* key;
        int createCalls;
    } cases[] = {
        {"", "2101", "TC/0001", 1}, {"", "2101,2101", "", 0},    {"2101", "2101", "", 0},
        {"", "5", "", 0},           {"5", "2101", "TC/0001", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.appCodeFailures) + " / " + c.createFailures);
        std::filesystem::remove(dir() / "calls.txt");
        ScopedEnv appCode("REGISTRATION_TEST_FAIL_AppCode", c.appCodeFailures);
        ScopedEnv create("REGISTRATION_TEST_FAIL_CreateRecord", c.createFailures);
        EXPECT_EQ(binding.AddRecord(QStringLiteral("TC"), QString(), QString()), QString::fromUtf8(c.key));
        const std::string recorded = calls();
        // Only a call that succeeds is recorded, so a failure followed by a good retry counts as
        // one, not two.
        int created = 0;
        for (size_t at = recorded.find("CreateRecord("); at != std::string::npos;
             at = recorded.find("CreateRecord(", at + 1))
            ++created;
        EXPECT_EQ(created, c.createCalls);
        // A failed assignment leaves no trace; an empty record type is never assigned.
        EXPECT_EQ(recorded.find("AppDefaultType") == std::string::npos, true);
    }
}

TEST_F(DefaultsBindingTest, TheEnginesAnswerComesBackUnchangedAndAParentReferenceIsPassed)
{
    install({v363});
    // Err is a status word and not a key, but the binding does not judge it; telling the two apart
    // is left to the commit.
    ScopedEnv result("REGISTRATION_TEST_RESULT", "Err");
    EXPECT_EQ(binding.AddRecord(QStringLiteral("TC"), QStringLiteral("FP/06/0040"), QString()), QStringLiteral("Err"));
    EXPECT_NE(calls().find("3.6.3 CreateRecord(FP/06/0040) open=1\n"), std::string::npos);
}

TEST_F(DefaultsBindingTest, AConnectionThatCannotBeOpenedIsLeftClosed)
{
    auto connection = ado::Connection::create();
    EXPECT_TRUE(binding.OpenDatabase(*connection, connectionString()));
    EXPECT_EQ(connection->State(), ado::adStateOpen);
    // Opening anew closes first.
    EXPECT_TRUE(binding.OpenDatabase(*connection, connectionString()));
    // The connection was open just before. A failed opening must not leave the earlier session in
    // place, or records would go to the wrong database.
    EXPECT_FALSE(binding.OpenDatabase(*connection, QStringLiteral("Provider=Nowhere;Data Source=x")));
    EXPECT_EQ(connection->State(), ado::adStateClosed);

    install({v362});
    window->setConnectionString(QStringLiteral("Provider=Nowhere;Data Source=x"));
    // A connection that will not open does not stop the creation: the component is still called,
    // and open=0 shows what it was given.
    binding.AddRecord(QStringLiteral("TC"), QString(), QString());
    EXPECT_NE(calls().find("CreateRecord() open=0"), std::string::npos);
}

} // namespace
