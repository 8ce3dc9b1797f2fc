// comcall driven from outside as a child process, against a store of the test's own.
#include "ComTestSupport.h"
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"
#include "tests/fixtures/qt/RunProgram.h"

#include <QStringList>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using quorvane::test::ProgramRun;

// Tests here see comcall only from outside, through its exit code and its output and error lines.
// What carries over from one run to the next within a test is the store file, so a component
// registered by one child process can be created by a later one.
class ComcallTest : public quorvane::test::IsolatedTest {
protected:
    // Runs comcall on the test's own store (named on the command line, not by the environment).
    ProgramRun comcall(const QStringList& arguments)
    {
        // The store comes first on the command line, so even an empty argument list reaches
        // comcall as two words, the option and its path.
        return quorvane::test::runProgram(comtest::comcallProgram, QStringList{"--registry", store} + arguments);
    }

    // The run is returned unchecked. Callers must assert exit code 0 before they rely on the
    // widget, and the killed registration below expects -1 from the same helper.
    ProgramRun registered() { return comcall({"--register", comtest::widgetLibrary}); }

    // The base class is constructed before this member, so dir() can be used here. The folder must
    // already exist, because comcall refuses a store whose folder is missing.
    const QString store = QString::fromStdString((dir() / "tool.sqlite3").string());
};

// One child process performs the whole chain of steps on a single widget, so later steps see what
// earlier ones changed: Name is read back after let, and Calls is 1 after Add.
TEST_F(ComcallTest, RegistersAComponentAndCallsItsMembersByName)
{
    const ProgramRun registration = registered();
    ASSERT_EQ(registration.exitCode, 0) << registration.err.join('\n').toStdString();
    EXPECT_EQ(registration.out, QStringList{"Registered: " + comtest::widgetLibrary});

    // The ProgID in lower case and NAME in capitals show that neither lookup depends on case. A
    // step's arguments run on until the next step word, which is how the first Greet ends up with
    // none.
    const ProgramRun run = comcall({"quorvanecomtest.widget",
                                    "let",
                                    "Name",
                                    "Fred",
                                    "get",
                                    "NAME", //
                                    "call",
                                    "Add",
                                    "i:2",
                                    "d:1.5",
                                    "get",
                                    "Calls", //
                                    "call",
                                    "Swap",
                                    "l:1",
                                    "two", //
                                    "call",
                                    "Greet",
                                    "call",
                                    "Greet",
                                    "Hi",
                                    "bob", //
                                    "let",
                                    "Child.Name",
                                    "Kid",
                                    "get",
                                    "Child.Name", //
                                    "set",
                                    "Child",
                                    "new:QuorvaneComTest.Widget",
                                    "get",
                                    "Child.Name"});
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    // The let and set steps print nothing. A call prints its result and then the by-reference
    // arguments it was given: Swap of 1 and "two" gives True, two, 1, while Greet without
    // arguments gives only its result. The last line is empty because set replaced the child named
    // Kid with a new widget whose Name is still blank.
    EXPECT_EQ(run.out,
              (QStringList{"String: Fred", // get Name
                           "Double: 3.5", "Long: 1", // Add, Calls
                           "Boolean: True", "String: two", "Long: 1", // Swap and its by-ref arguments
                           "String: Hello, world", // Greet with defaults
                           "String: Hi, BOB", "String: BOB", // Greet and its by-ref Name
                           "String: Kid", "String: "}));
    EXPECT_TRUE(run.err.isEmpty());
}

// Swap runs once per case within a single process, so one badly read argument shows up as a
// difference in the combined output. The s: prefix matters for a text such as get, which would
// otherwise start a new step.
TEST_F(ComcallTest, ArgumentsAreTypedOnTheCommandLine)
{
    ASSERT_EQ(registered().exitCode, 0);
    // Swap hands the typed argument back by reference, so its type and text are printed.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "String: plain"},
        {"s:get", "String: get"},
        {"i:5", "Integer: 5"},
        {"l:70000", "Long: 70000"},
        {"d:1.25", "Double: 1.25"},
        {"cur:2.5", "Currency: 2.5"},
        {"byte:7", "Byte: 7"},
        {"b:true", "Boolean: True"},
        {"b:false", "Boolean: False"},
        {"date:2020-01-31", "Date: 31/01/2020"},
        {"empty", "Empty: "},
        {"null", "Null: "},
        {"nothing", "Nothing: "},
        {"new:QuorvaneComTest.Widget", "Widget: "},
        {"env:COMCALL_TEST_TEXT", "String: from the environment"},
    };
    // The child inherits its environment when it starts, so the variable has to be set before
    // comcall runs and stay set until it returns.
    const quorvane::test::ScopedEnv text("COMCALL_TEST_TEXT", "from the environment");
    QStringList arguments{comtest::widgetProgId};
    QStringList expected;
    for (const auto& [argument, printed] : cases) {
        // The typed argument goes second and comes back first, because Swap exchanges the two. For
        // i:5 the three lines are "Boolean: True", "Integer: 5" and "String: x".
        arguments << "call"
                  << "Swap"
                  << "s:x" << argument;
        expected << "Boolean: True" << printed << "String: x";
    }
    const ProgramRun run = comcall(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out, expected);
}

// The Event line and its arguments come ahead of the call's own output, because the event is
// raised while Notify is still running.
TEST_F(ComcallTest, PrintsEventsWhenAsked)
{
    ASSERT_EQ(registered().exitCode, 0);
    const ProgramRun run = comcall({"--events", comtest::widgetProgId, "call", "Notify", "hello"});
    ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
    EXPECT_EQ(run.out, (QStringList{"Event: Changed", "String: hello", "Boolean: False", "Boolean: False"}));
}

// A failing step ends the run with exit code 1. Output of the steps before it stays on the output
// stream, and the error stream holds four lines: the step as typed, the number, the source and the
// description.
TEST_F(ComcallTest, AFailedCallPrintsTheVbErrorAndStops)
{
    ASSERT_EQ(registered().exitCode, 0);
    struct Case {
        QStringList arguments;
        QStringList out;
        QStringList err;
    };
    // The first case proves the stop: the second get of Calls prints nothing. Source is the ProgID
    // when the widget itself raised the error, and empty when the call never got that far, as with
    // a missing member, a missing argument or i:x, which is no integer. In WriteThenFail 41
    // becomes 42 and "before" becomes "written", but "plain" is not printed.
    const Case cases[] = {
        {{comtest::widgetProgId, "get", "Calls", "call", "Nonesuch", "get", "Calls"},
         {"Long: 0"},
         {"Failed: call Nonesuch", "Error: 438",
          "Source: ", "Description: Object doesn't support this property or method"}},
        {{comtest::widgetProgId, "call", "Fail", "l:2101"},
         {},
         {"Failed: call Fail l:2101", "Error: 2101", "Source: QuorvaneComTest.Widget",
          "Description: failure asked for"}},
        // What the member wrote by reference before it failed is shown, what it wrote by value is not.
        {{comtest::widgetProgId, "call", "WriteThenFail", "l:41", "s:before", "s:plain"},
         {"Long: 42", "String: written"},
         {"Failed: call WriteThenFail l:41 s:before s:plain", "Error: 5", "Source: QuorvaneComTest.Widget",
          "Description: failed after writing"}},
        {{comtest::widgetProgId, "call", "Add", "1"},
         {},
         {"Failed: call Add 1", "Error: 449", "Source: ", "Description: Argument not optional"}},
        {{comtest::widgetProgId, "call", "Add", "i:x", "1"},
         {},
         {"Failed: call Add i:x 1", "Error: 13", "Source: ", "Description: Type mismatch"}},
        {{comtest::widgetProgId, "call", "Swap", "s:x", "env:COMCALL_NOT_SET"},
         {},
         {"Failed: call Swap s:x env:COMCALL_NOT_SET", "Error: 5",
          "Source: ", "Description: The environment variable \"COMCALL_NOT_SET\" is not set"}},
        {{"Nobody.Here"},
         {},
         {"Failed: create Nobody.Here", "Error: 429", "Source: Nobody.Here",
          "Description: ActiveX component can't create object: no class is registered as \"Nobody.Here\""}},
    };
    for (const Case& c : cases) {
        // A new process per case means a new widget, so Calls starts at 0 again and the cases
        // cannot affect one another.
        const ProgramRun run = comcall(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, c.out) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, c.err) << c.arguments.join(' ').toStdString();
    }
}

// An argument can surface in two places, as a value printed by a successful call and as part of
// the failed step's echo. Both are provoked in one run.
TEST_F(ComcallTest, PasswordsAreMaskedWhereverAnArgumentIsEchoed)
{
    ASSERT_EQ(registered().exitCode, 0);
    // The argument, handed back by Swap and then echoed by the failing step after it.
    struct Case {
        const char* argument;
        // A fragment that must appear in the line, not the whole line, so the rest of a masked
        // connection string is left unchecked.
        const char* shown;
    };
    // The braces case has a semicolon inside the value, so masking must not end at the first
    // semicolon. The quoted Extended Properties hide a second connection string within the first.
    // The last two cases name no password and must come through readable, which keeps masking from
    // swallowing ordinary text with an equals sign.
    const Case cases[] = {
        {"Provider=SQLOLEDB;Data Source=db;User ID=app;Password=hunter2", "Password=****"},
        {"Driver={X};PWD={hunter2;x};UID=app", "PWD=****"},
        {"Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=hunter2\"", "PWD=****"},
        {"UPDATE Users SET Password = 'hunter2'", "****"}, // names a password: hidden whole
        {"Password=\"hunter2", "****"}, // does not parse: hidden whole
        {"Data Source=db;User ID=app", "Data Source=db;User ID=app"},
        {"CurrentValue = CurrentValue + 1", "CurrentValue = CurrentValue + 1"},
    };
    for (const Case& c : cases) {
        // The failing call takes the argument as an extra word, since the Failed line repeats the
        // step's words. Its error number is not checked.
        const ProgramRun run = comcall({comtest::widgetProgId, "call", "Swap", "s:x", c.argument, //
                                        "call", "Fail", "l:2101", c.argument});
        const std::string label = c.argument;
        EXPECT_EQ(run.exitCode, 1) << label;
        // Three lines are True and the two swapped arguments. The assertion stops the test before
        // out[1] is read from a shorter list.
        ASSERT_EQ(run.out.size(), 3) << label;
        EXPECT_TRUE(run.out[1].startsWith("String: ") && run.out[1].contains(c.shown)) << run.out[1].toStdString();
        ASSERT_FALSE(run.err.isEmpty()) << label;
        EXPECT_TRUE(run.err[0].startsWith("Failed: call Fail l:2101 ") && run.err[0].contains(c.shown))
            << run.err[0].toStdString();
        // Both streams are searched in full, so a password that slips into some other line, such
        // as the description, fails the test too.
        for (const QStringList& stream : {run.out, run.err})
            EXPECT_FALSE(stream.join('\n').contains("hunter2")) << stream.join('\n').toStdString();
    }
    // A wrong command line quotes the word it could not read, masked as well.
    const ProgramRun wrong = comcall({comtest::widgetProgId, "Provider=X;Password=hunter2"});
    // Exit code 2 marks a command line that was refused, as opposed to 1 for a step that failed.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_FALSE(wrong.err.join('\n').contains("hunter2")) << wrong.err.join('\n').toStdString();
}

// The widget is not registered here, yet the exit code is 2 and not the 1 of a failed creation, so
// the words are checked before an object is created.
TEST_F(ComcallTest, AWrongCommandLineIsRefusedWithTheUsage)
{
    const QStringList cases[] = {
        {},
        {"--frobnicate", comtest::widgetProgId},
        {comtest::widgetProgId, "frob", "Name"},
        {comtest::widgetProgId, "let", "Name"},
        {comtest::widgetProgId, "get"},
        {"--register", comtest::widgetLibrary, comtest::widgetProgId},
    };
    for (const QStringList& arguments : cases) {
        const ProgramRun run = comcall(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        ASSERT_FALSE(run.err.isEmpty());
        EXPECT_TRUE(run.err.join('\n').contains("usage: comcall")) << arguments.join(' ').toStdString();
    }
}

TEST_F(ComcallTest, ANamedStoreInAFolderThatDoesNotExistIsRefused)
{
    const std::filesystem::path missing = dir() / "nowhere" / "registry.sqlite3";
    // This bypasses the comcall helper, which would put the test's usual store on the command
    // line.
    const ProgramRun run = quorvane::test::runProgram(
        comtest::comcallProgram,
        {"--registry", QString::fromStdString(missing.string()), "--register", comtest::widgetLibrary});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.join('\n').contains("the folder of the registry store "
                                            + QString::fromStdString(missing.string()) + " does not exist"))
        << run.err.join('\n').toStdString();
    // The refusal must also leave no trace: the missing folder is not created on the way.
    EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
}

TEST_F(ComcallTest, ALibraryAnotherUserCouldChangeIsNeverLoaded)
{
    const std::filesystem::path folder = dir() / "components";
    std::filesystem::create_directory(folder);
    const std::filesystem::path copy = folder / "libwidget.so";
    // The test changes permissions and owner below, so it works on a copy and leaves the built
    // library alone.
    std::filesystem::copy_file(comtest::widgetLibrary.toStdString(), copy);
    const QString library = QString::fromStdString(copy.string());
    // Registration and creation both succeed first, so the failures that follow can only come from
    // the changed permissions.
    ASSERT_EQ(comcall({"--register", library}).exitCode, 0);
    ASSERT_EQ(comcall({comtest::widgetProgId, "get", "Name"}).exitCode, 0);

    // Anyone may now replace the library: neither creation nor registration loads it.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const QString reason = "its folder " + QString::fromStdString(folder.string()) + " can be written by other users";
    for (const QStringList& arguments :
         {QStringList{comtest::widgetProgId, "get", "Name"}, QStringList{"--register", library}}) {
        const ProgramRun run = comcall(arguments);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("Error: 429")) << run.err.join('\n').toStdString();
        EXPECT_TRUE(run.err.join('\n').contains(reason)) << run.err.join('\n').toStdString();
    }

    // A library of another user (only root can make one here).
    if (geteuid() == 0) {
        // The folder's permissions are put back first, so that the file's owner is the one reason
        // left for a refusal.
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
        ASSERT_EQ(::chown(copy.c_str(), 4242, 4242), 0);
        const ProgramRun run = comcall({comtest::widgetProgId, "get", "Name"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.join('\n').contains("it belongs to user 4242")) << run.err.join('\n').toStdString();
    }
}

// Registering and unregistering a library are all or nothing: a process killed after one of two
// classes leaves neither registered in the first case and both in the second.
TEST_F(ComcallTest, ARegistrationKilledBetweenTwoClassesLeavesTheStoreAsItWas)
{
    // Whether each of the library's two classes is registered.
    const auto registeredClasses = [&] {
        // A ProgID without steps just creates the object. The message is checked instead of the
        // exit code, so a class that is registered but fails to be created for another reason
        // still counts.
        QStringList found;
        for (const char* progId : {"QuorvaneComTest.Widget", "QuorvaneComTest.Broken"}) {
            const ProgramRun run = comcall({progId});
            if (!run.err.join('\n').contains("no class is registered"))
                found << progId;
        }
        return found;
    };
    const QStringList both{"QuorvaneComTest.Widget", "QuorvaneComTest.Broken"};
    {
        // The variable lives only in this block, so the registration after it runs to its end.
        const quorvane::test::ScopedEnv killed("QUORVANE_KILL_REGISTRATION_AFTER", "1");
        EXPECT_EQ(registered().exitCode, -1); // killed after the first class
    }
    EXPECT_EQ(registeredClasses(), QStringList{});

    ASSERT_EQ(registered().exitCode, 0);
    EXPECT_EQ(registeredClasses(), both);
    {
        const quorvane::test::ScopedEnv killed("QUORVANE_KILL_REGISTRATION_AFTER", "1");
        EXPECT_EQ(comcall({"--unregister", comtest::widgetLibrary}).exitCode, -1);
    }
    EXPECT_EQ(registeredClasses(), both);
}

// The unregistered class fails with 429, the same number as a ProgID that was never registered.
TEST_F(ComcallTest, UnregisteredComponentsCanNoLongerBeCreated)
{
    ASSERT_EQ(registered().exitCode, 0);
    const ProgramRun unregistration = comcall({"--unregister", comtest::widgetLibrary});
    EXPECT_EQ(unregistration.exitCode, 0);
    EXPECT_EQ(unregistration.out, QStringList{"Unregistered: " + comtest::widgetLibrary});

    const ProgramRun run = comcall({comtest::widgetProgId, "get", "Name"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Error: 429"));
}

TEST_F(ComcallTest, ALibraryThatCannotBeRegisteredIsReported)
{
    // The command line is well formed, so this counts as a failed operation with exit code 1, not
    // as wrong usage.
    const ProgramRun run = comcall({"--register", comtest::plainLibrary});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("Error: 429"));
    EXPECT_TRUE(run.err.join('\n').contains("is not a component library"));
}

TEST_F(ComcallTest, ADisplayThatDoesNotAnswerFallsBackToOffscreen)
{
    ASSERT_EQ(registered().exitCode, 0);
    // No X server listens on this display number; the platform is Qt's default, or asked for.
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
    };
    // Each case sets the three variables, empty ones included, so the desktop session the tests
    // run in has no influence.
    const Case cases[] = {{"", ":4711", ""}, {"xcb", ":4711", ""}, {"", "", "quorvane-nowhere"}};
    for (const Case& c : cases) {
        using quorvane::test::ScopedEnv;
        const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const ProgramRun run = comcall({comtest::widgetProgId, "let", "Name", "Fred", "get", "Name"});
        const std::string label = std::string(c.platform) + " " + c.display + c.wayland;
        EXPECT_EQ(run.exitCode, 0) << label;
        EXPECT_EQ(run.out, QStringList{"String: Fred"}) << label;
        // Falling back costs one line on the error stream and nothing else: the steps still run
        // and the exit code stays 0.
        ASSERT_EQ(run.err.size(), 1) << label << run.err.join('\n').toStdString();
        EXPECT_TRUE(run.err[0].contains("drawn offscreen")) << run.err[0].toStdString();
        // The message must name the display that failed: ":4711" in the first two cases, and the
        // Wayland name in the third, where DISPLAY is empty.
        EXPECT_TRUE(run.err[0].contains(*c.display ? c.display : c.wayland)) << run.err[0].toStdString();
    }
}

} // namespace
