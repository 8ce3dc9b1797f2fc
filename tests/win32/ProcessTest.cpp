/*
 * Checks command-line splitting as a plain table, and process creation with real children of the
 * test. The fixture's start and finish cover the usual life of a child: create it, wait, read the
 * exit code, close the handle. The other tests look at what surrounds that path, such as passed
 * arguments, closed handles, start errors and inherited descriptors. They rely on sh and a few
 * standard tools being installed.
 */
#include "platform/win32/Process.h"
#include "platform/win32/LastError.h"

#include "tests/fixtures/IsolatedTest.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using namespace win32;

TEST(SplitCommandLine, FollowsTheWindowsRunTimeRules)
{
    struct Case {
        const char* line;
        std::vector<std::string> arguments;
    };
    // The first word is the program name and follows simpler rules than the rest: a quote ends it
    // and a backslash means nothing special. In later arguments backslashes count only in front of
    // a quote, where each pair gives one backslash and an odd one left over makes the quote
    // literal.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"prog", {"prog"}},
        {"\"C:\\Program Files\\x.exe\"", {"C:\\Program Files\\x.exe"}},
        {"\"C:\\dir\\x.exe\"  a", {"C:\\dir\\x.exe", "a"}}, // two blanks between
        {"\"p\"a b", {"p", "a", "b"}}, // the name ends at its quote
        {"\"C:\\tail\\\" x", {"C:\\tail\\", "x"}}, // no escapes in the name
        {"p a\tb   c", {"p", "a", "b", "c"}},
        {"p \"a b\" c", {"p", "a b", "c"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"\"", {"p", ""}},
        {"p \"a\"\"b\"", {"p", "a\"b"}}, // "" inside quotes
        {"p a\\\\b", {"p", "a\\\\b"}}, // backslashes alone are literal
        {"p a\\\"b", {"p", "a\"b"}}, // \" is a quote
        {"p a\\\\\"b c\"", {"p", "a\\b c"}}, // \\" is \ and a quote mark
        {"p a\\\\\\\"b", {"p", "a\\\"b"}}, // \\\" is \ and a quote
        {"p \"unterminated arg", {"p", "unterminated arg"}},
        {"p /l*v \"C:\\log dir\\i.log\" /i \"D:\\x.msi\"", {"p", "/l*v", "C:\\log dir\\i.log", "/i", "D:\\x.msi"}},
        {"p trailing\\", {"p", "trailing\\"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.arguments) << c.line;
}

class ProcessTest : public quorvane::test::IsolatedTest {
protected:
    // Starts the command line and answers its process handle (the thread handle is closed).
    HANDLE start(std::string line, const char* folder = nullptr)
    {
        STARTUPINFOA startup{};
        GetStartupInfoA(&startup);
        PROCESS_INFORMATION info{};
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE_, 0, nullptr, folder, &startup, &info)) {
            ADD_FAILURE() << "cannot start " << line << ": " << GetLastError();
            return NULL_HANDLE;
        }
        EXPECT_TRUE(CloseHandle(info.hThread));
        return info.hProcess;
    }

    // Waits first, since the exit code of a running child would read as STILL_ACTIVE. The handle
    // is closed here and must not be used again.
    static DWORD finish(HANDLE process)
    {
        EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process, &code));
        EXPECT_TRUE(CloseHandle(process));
        return code;
    }

    // Reads from the test's own folder. A missing file gives an empty string, which then fails the
    // caller's comparison.
    std::string readFile(const char* name)
    {
        std::ifstream in(dir() / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(ProcessTest, ExitCodesOfRealChildren)
{
    struct Case {
        const char* line;
        DWORD code;
    };
    // The exit report is a pipe the child finds as descriptor 3. The rows show that a complete
    // report of four bytes counts with status 255 and is ignored with status 3.
    const Case cases[] = {
        {"\"/bin/true\"", 0},
        {"\"/bin/false\"", 1},
        {"sh -c \"exit 3\"", 3},
        {"sh -c \"exit 255\"", 255},
        {"sh -c \"kill -TERM $$\"", SIGNALLED_EXIT_BASE + SIGTERM},
        // A code that does not fit an exit status arrives through the exit report: 3010 is
        // C2 0B 00 00, least significant byte first. A status that fits is the code; half a
        // report is no report.
        {"sh -c \"printf '\\302\\013\\000\\000' >&3; exit 255\"", 3010},
        {"sh -c \"printf '\\000\\001\\000\\000' >&3; exit 255\"", 256},
        {"sh -c \"printf '\\377\\377\\377\\377' >&3; exit 255\"", 0xFFFFFFFF},
        {"sh -c \"printf '\\302\\013\\000\\000' >&3; exit 3\"", 3},
        {"sh -c \"printf '\\302\\013' >&3; exit 255\"", 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(finish(start(c.line)), c.code) << c.line;
}

TEST_F(ProcessTest, ArgumentsArriveAsSplitAndNoShellIsInvolved)
{
    const std::string folder = dir().string();
    // After splitting, the second sh is the script's $0 and the last four words are its arguments.
    // A shell reading the whole line would run rm as a command and expand $HOME and the
    // backquotes. The relative args.txt also shows that the folder given became the child's
    // working folder.
    finish(start("sh -c \"printf '%s|' \\\"$@\\\" > args.txt\" sh \"two words\" ;rm \"$HOME\" `x`", folder.c_str()));
    EXPECT_EQ(readFile("args.txt"), "two words|;rm|$HOME|`x`|");
}

TEST_F(ProcessTest, RunningChildIsStillActiveSurvivesClosingAndIsReapedLater)
{
    PROCESS_INFORMATION info{};
    std::string line = "sleep 30";
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE_, 0, nullptr, nullptr, nullptr, &info));
    const pid_t pid = static_cast<pid_t>(info.dwProcessId);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), WAIT_TIMEOUT);
    // The thread handle stands for the same running child, so waiting on it times out as well.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 20), WAIT_TIMEOUT);

    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
    // Signal 0 sends nothing and only asks whether the process exists.
    EXPECT_EQ(kill(pid, 0), 0) << "closing the handles leaves the child running";

    // Once it has ended (a zombie nobody waits for), the next call of this layer reaps it.
    kill(pid, SIGKILL);
    siginfo_t ended{};
    // WNOWAIT waits for the end but leaves the zombie in place. Without it this call would reap
    // the child, and the ECHILD check below would prove nothing about the layer.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT), 0);
    EXPECT_EQ(finish(start("\"/bin/true\"")), 0u);
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessTest, StartFailuresSetTheLastError)
{
    const std::string notExecutable = (dir() / "plain.txt").string();
    std::ofstream(notExecutable) << "text";
    struct Case {
        std::string line;
        DWORD error;
    };
    const Case cases[] = {
        {"\"" + (dir() / "missing").string() + "\" a", error::FILE_NOT_FOUND},
        {"no-such-program-anywhere", error::FILE_NOT_FOUND},
        {"\"" + notExecutable + "\"", error::ACCESS_DENIED},
        {"\"\"", error::FILE_NOT_FOUND},
    };
    // Each case is copied because CreateProcessA needs a writable line. The last error is cleared
    // first, so that a value left by the case before cannot pass for this one's.
    for (Case c : cases) {
        PROCESS_INFORMATION info{};
        SetLastError(0);
        EXPECT_FALSE(
            CreateProcessA(nullptr, c.line.data(), nullptr, nullptr, FALSE_, 0, nullptr, nullptr, nullptr, &info))
            << c.line;
        EXPECT_EQ(GetLastError(), c.error) << c.line;
    }
    EXPECT_FALSE(CloseHandle(HANDLE{999999}));
    EXPECT_EQ(WaitForSingleObject(HANDLE{999999}, 0), WAIT_FAILED);
}

TEST_F(ProcessTest, ChildInheritsNoDescriptorOfOursButItsExitReport)
{
    const int opened = open((dir() / "held.txt").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(opened, 0);
    // The first descriptor may itself be 3, which the child uses for the report, so a copy
    // numbered 4 or higher is tested instead.
    const int fd = fcntl(opened, F_DUPFD, 4); // not close-on-exec, above the exit report
    close(opened);
    ASSERT_GE(fd, 4);
    const std::string line = "sh -c \"test -e /proc/self/fd/" + std::to_string(fd) + "\"";
    // Exit code 1 is the wanted answer here: test did not find the descriptor in the child.
    EXPECT_EQ(finish(start(line)), 1u);
    // The variable names the descriptor and the process that reads it. The shell is a direct
    // child, so its $PPID is this test process.
    EXPECT_EQ(finish(start("sh -c \"test -p /proc/self/fd/3 && test \\\"$QUORVANE_EXIT_REPORT\\\" = 3:$PPID\"")), 0u);
    close(fd);
}
