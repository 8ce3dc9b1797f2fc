/*
 * Checks running a program and waiting for it, mostly with real children such as sh and sleep,
 * while hooks take the place of the message pump and the tick clock. A recording callback logs
 * progress texts and cancel questions in one list, so the tests can compare the exact order of
 * events. Its answer steers the wait: 0 lets it go on, and any other value used here ends it and
 * becomes the result. Several tests leave a child running on purpose, and the fixture kills those
 * and removes the hooks afterwards.
 */
#include "support/RunProcessAndWait.h"
#include "platform/win32/MessagePump.h"
#include "platform/win32/TickCount.h"
#include "support/bnException.h"
#include "support/tBasicExInfo.h"
#include "support/tStackVirtStr.h"

#include "tests/fixtures/IsolatedTest.h"

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace bn;

namespace {

constexpr const char* kCreated = "Process Created";
constexpr const char* kSleeping = "Sleeping - Waiting for termination";

// Records every call in order; `answer` decides each CheckCancel by its place (1-based).
class RecordingCallBack : public iProcessCallBack {
public:
    // Logs the reason as "C" plus its number, so reason 2 appears as "C2". With no answer function
    // set the reply is 0 and the wait goes on; checks is counted up just when there is one.
    int CheckCancel(int reason, DWORD startTick) override
    {
        log.push_back("C" + std::to_string(reason));
        starts.push_back(startTick);
        return answer ? answer(++checks) : 0;
    }
    // The detail is expected to be empty and the number 0 on every call, so the log keeps the text
    // alone.
    void Progress(const char* text, const char* detail, int number) override
    {
        EXPECT_STREQ(detail, "");
        EXPECT_EQ(number, 0);
        log.emplace_back(text);
    }

    std::vector<std::string> log;
    // Runs parallel to the "C" entries of log: one start tick for each question.
    std::vector<DWORD> starts;
    std::function<int(int)> answer;
    int checks = 0;
};

// The children of this process, from /proc.
std::vector<pid_t> children()
{
    // The kernel keeps this list per thread, so it holds children started by the calling thread.
    // If it cannot be opened the result is empty.
    std::vector<pid_t> pids;
    std::ifstream in("/proc/self/task/" + std::to_string(gettid()) + "/children");
    for (pid_t pid; in >> pid;)
        pids.push_back(pid);
    return pids;
}

} // namespace

class RunProcessAndWaitTest : public quorvane::test::IsolatedTest {
protected:
    RunProcessAndWaitTest()
    {
        // Replaces the yield with a function that does nothing for as long as the fixture lives.
        win32::setYieldHook([] {});
    }
    ~RunProcessAndWaitTest() override
    {
        // Hooks set by a test may hold references to its local variables, which are already gone
        // here, so they must not stay installed for the next test.
        win32::setYieldHook({});
        win32::setMessagePumpHook({});
        win32::setTickSource({});
        for (pid_t pid : children())
            kill(pid, SIGKILL);
    }

    // Both strings live on this stack frame until the call returns. The default time-out of 0 sets
    // no limit: a test with a standing clock still waits until its callback stops it.
    static DWORD run(const char* program, const char* arguments, iProcessCallBack& callback, DWORD timeout = 0)
    {
        tStackVirtStr programText(program);
        tStackVirtStr argumentText(arguments);
        return RunProcessAndWait(&programText, &argumentText, &callback, timeout);
    }
};

TEST(BuildProcessCommandLine, QuotesTheProgramAndAddsOneBlank)
{
    struct Case {
        const char* program;
        const char* arguments;
        const char* line;
    };
    // Empty arguments add no blank after the closing quote. Otherwise one blank is added even if
    // the arguments start with one, hence the two blanks in the third line.
    const Case cases[] = {
        {"C:\\WINDOWS\\system32\\msiexec.exe", "", "\"C:\\WINDOWS\\system32\\msiexec.exe\""},
        {"setup.exe", "/q", "\"setup.exe\" /q"},
        {"C:\\x.exe", " /l*v \"C:\\l.log\"", "\"C:\\x.exe\"  /l*v \"C:\\l.log\""},
    };
    for (const Case& c : cases) {
        tStackVirtStr program(c.program);
        tStackVirtStr arguments(c.arguments);
        EXPECT_EQ(BuildProcessCommandLine(&program, &arguments), c.line);
    }
}

TEST_F(RunProcessAndWaitTest, ChildEndedAtTheFirstPoll)
{
    RecordingCallBack callback;
    callback.answer = [](int) {
        // Hold the first question until the child has ended, without reaping it.
        siginfo_t info{};
        // WNOWAIT keeps the ended child waitable; otherwise its exit code 3 would be used up here
        // and RunProcessAndWait could not collect it.
        waitid(P_ALL, 0, &info, WEXITED | WNOWAIT);
        return 0;
    };
    EXPECT_EQ(run("sh", "-c \"exit 3\"", callback), 3u);
    // No kSleeping entry: the child is found ended right after the first question, before any
    // sleep.
    EXPECT_EQ(callback.log, (std::vector<std::string>{kCreated, "C2"}));
}

TEST_F(RunProcessAndWaitTest, ExactOrderOfOnePassWithTwoMessages)
{
    int pending = 2;
    int dispatched = 0;
    // Answers true once for each of the two pending messages, then false to say the queue is
    // empty.
    win32::setMessagePumpHook([&] {
        if (pending == 0)
            return false;
        --pending, ++dispatched;
        return true;
    });
    win32::setTickSource([] { return DWORD{1000}; });
    RecordingCallBack callback;
    // The sixth question is the "C2" after kSleeping, so exactly one full pass runs before the
    // wait stops.
    callback.answer = [](int n) { return n == 6 ? 0x20E44A4F : 0; };
    EXPECT_EQ(run("sleep", "30", callback), 0x20E44A4Fu);
    EXPECT_EQ(dispatched, 2);
    EXPECT_EQ(callback.log, (std::vector<std::string>{kCreated, "C2", "C2", "C4", "C4", "C2", kSleeping, "C2"}));
    EXPECT_EQ(callback.starts, std::vector<DWORD>(6, 1000));
}

TEST_F(RunProcessAndWaitTest, StoppingLeavesTheChildRunning)
{
    RecordingCallBack callback;
    callback.answer = [](int) { return 77; };
    EXPECT_EQ(run("sleep", "30", callback), 77u);
    EXPECT_EQ(callback.log, (std::vector<std::string>{kCreated, "C2"}));
    const std::vector<pid_t> running = children();
    ASSERT_EQ(running.size(), 1u);
    // Signal 0 delivers nothing and just tests whether the process exists.
    EXPECT_EQ(kill(running.front(), 0), 0);
}

TEST_F(RunProcessAndWaitTest, TimeOutOnTheInjectedClockAcrossItsWrap)
{
    // The start is 4096 ticks below the wrap. The fifth read after it gives 5000 - 4096 = 904, and
    // the unsigned difference 904 - 0xFFFFF000 is still 5000, which reaches the time-out.
    DWORD now = 0xFFFFF000; // the tick counter wraps during the wait
    win32::setTickSource([&] {
        const DWORD tick = now;
        now += 1000;
        return tick;
    });
    RecordingCallBack callback;
    EXPECT_EQ(run("sleep", "30", callback, 5000), kProcessTimedOut);
    EXPECT_EQ(callback.starts.front(), 0xFFFFF000u);
    EXPECT_EQ(callback.log.back(), kSleeping);
    // Five passes: the clock was read at the start and once per pass.
    EXPECT_EQ(std::count(callback.log.begin(), callback.log.end(), kSleeping), 5);
    EXPECT_EQ(children().size(), 1u);
}

TEST_F(RunProcessAndWaitTest, ExceptionsFromThePumpAndTheCallbackReachTheCaller)
{
    // The hook returns normally and hands the exception over as an exception_ptr; it must come out
    // of run with its own type.
    win32::setMessagePumpHook([] {
        try {
            throw std::runtime_error("window procedure failed");
        } catch (...) {
            win32::carryOutOfPump(std::current_exception());
        }
        return true;
    });
    RecordingCallBack callback;
    EXPECT_THROW(run("sleep", "30", callback), std::runtime_error);

    win32::setMessagePumpHook({});
    callback.answer = [](int n) -> int {
        if (n == 3)
            throw "cancel failed";
        return 0;
    };
    callback.checks = 0;
    EXPECT_THROW(run("sleep", "30", callback), const char*);
}

TEST_F(RunProcessAndWaitTest, MissingProgramThrowsWithTheSystemError)
{
    RecordingCallBack callback;
    try {
        // The temporary path lives until the end of this full expression, so the pointer stays
        // valid throughout the call.
        run((dir() / "no-such-installer.exe").c_str(), "", callback);
        ADD_FAILURE() << "nothing thrown";
    } catch (const bnWin32Error& e) {
        EXPECT_STREQ(e.what(), "ChkWin (BOOL) Failed");
        EXPECT_EQ(dynamic_cast<tBasicExInfo*>(e.GetExInfo())->GetErrorCode().Code,
                  static_cast<DWORD>(win32::error::FILE_NOT_FOUND));
    }
    // The program could not be started, so not even kCreated was reported.
    EXPECT_TRUE(callback.log.empty());
}

TEST_F(RunProcessAndWaitTest, ExitCodesOfRealChildren)
{
    struct Case {
        const char* program;
        const char* arguments;
        DWORD code;
    };
    // A child ended by a signal has no exit code and answers 0xC0000000 plus the signal number,
    // 0xC0000009 for SIGKILL. The shell replaces $$ with its own process id and so kills itself.
    const Case cases[] = {
        {"/bin/true", "", 0},
        {"sh", "-c \"exit 3\"", 3},
        {"sh", "-c \"kill -KILL $$\"", 0xC0000000u + SIGKILL},
    };
    for (const Case& c : cases) {
        RecordingCallBack callback;
        EXPECT_EQ(run(c.program, c.arguments, callback), c.code) << c.program << " " << c.arguments;
    }
}
