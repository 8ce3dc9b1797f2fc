/*
 * Tests a runner that executes a procedure one statement at a time and asks an error routine what
 * to do when a statement throws. ResumeAgain repeats the statement, ResumeNext goes on with the
 * following one, and the other answers tried leave the procedure, after which further steps do
 * nothing. A scripted routine supplies the answers and notes what Err held at each call, so the
 * tests can check both sides. The last tests cover Err itself, which keeps its state per thread.
 */
#include "platform/vb/StepRunner.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"

#include "VbPrinters.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vb {
namespace {

// A scripted error routine: answers from a list and records what it saw in Err.
struct ScriptedRoutine {
    // Number and text are copied at the time of the call, because Err is cleared once the routine
    // has answered.
    struct Call {
        QString label;
        int32_t number;
        QString description;
    };
    // Used up from the front, one per failure, so a test has to provide at least as many answers
    // as it expects calls.
    std::deque<int> answers;
    std::vector<Call> calls;

    ErrorRoutine routine()
    {
        // The lambda keeps a pointer to this object, which therefore has to outlive the runner
        // that holds the routine.
        return [this](const QString& label) {
            calls.push_back({label, Err().Number(), Err().Description()});
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

class StepRunnerTest : public ::testing::Test {
protected:
    // Err outlives a single test on its thread, so an error left by an earlier one would spoil the
    // checks for 0.
    void SetUp() override { Err().Clear(); }
    ScriptedRoutine handler;
};

// How a procedure reads with the runner: a row count that stays sound when a step fails.
struct ControlList {
    QStringList rows;
    int loads = 0;

    void LoadControl(const std::vector<QString>& source, const ErrorRoutine& errorHandler)
    {
        StepRunner proc(QStringLiteral("frmMain.LoadControl"), errorHandler);
        rows.clear();
        int count = 0;
        // count is declared outside the step and starts at 0, so it still has a sound value when
        // this statement fails. An empty source fails here as well, through at().
        proc.step([&] { count = CInt(Variant(source.at(0))); });
        // A failure in a nested step is dealt with by that step, so it reaches the routine once
        // and does not count as a failure of the surrounding If.
        proc.stepIf([&] { return count > 0; },
                    [&] {
                        // Without the test of left(), the loop would keep turning over steps that
                        // no longer do anything.
                        for (int i = 1; i <= count && !proc.left(); ++i)
                            proc.step([&] { rows << source.at(i); });
                    });
        proc.step([&] { ++loads; });
    }
};

TEST_F(StepRunnerTest, ProcedureGoesOnAfterAnswer2)
{
    // The count says 3 but only two rows follow, so just at(3) throws, and one answer is enough.
    handler.answers = {ResumeNext};
    ControlList list;
    list.LoadControl({QStringLiteral("3"), QStringLiteral("a"), QStringLiteral("b")}, handler.routine());
    // The third row is missing: that statement failed (subscript out of range) and was skipped.
    EXPECT_EQ(list.rows, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(list.loads, 1);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].label, QStringLiteral("frmMain.LoadControl"));
    EXPECT_EQ(handler.calls[0].number, 9);
    EXPECT_EQ(Err().Number(), 0); // resuming clears Err
}

TEST_F(StepRunnerTest, FailedConditionSkipsTheWholeIf)
{
    // "many" makes CInt fail in the first step. count stays 0, the condition is then false and the
    // branch is skipped without a second error.
    handler.answers = {ResumeNext};
    ControlList list;
    list.LoadControl({QStringLiteral("many"), QStringLiteral("a")}, handler.routine());
    EXPECT_TRUE(list.rows.isEmpty());
    EXPECT_EQ(list.loads, 1);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].number, 13);
    EXPECT_EQ(handler.calls[0].description, QStringLiteral("Type mismatch"));
}

TEST_F(StepRunnerTest, IfRunsOneBranchByTheCondition)
{
    StepRunner proc(QStringLiteral("frmMain.Test"), handler.routine());
    QString taken;
    // The return value is that of the condition, not whether a branch ran: the call below runs its
    // else branch and returns false.
    EXPECT_TRUE(proc.stepIf([] { return true; }, [&] { taken = QStringLiteral("then"); },
                            [&] { taken = QStringLiteral("else"); }));
    EXPECT_EQ(taken, QStringLiteral("then"));
    EXPECT_FALSE(proc.stepIf([] { return false; }, [&] { taken = QStringLiteral("then"); },
                             [&] { taken = QStringLiteral("else"); }));
    EXPECT_EQ(taken, QStringLiteral("else"));
    EXPECT_TRUE(handler.calls.empty());
}

TEST_F(StepRunnerTest, Answer1RepeatsTheStatement)
{
    // Two answers for two failures: attempts 1 and 2 throw, attempt 3 succeeds, and so step
    // returns true in the end.
    handler.answers = {ResumeAgain, ResumeAgain};
    StepRunner proc(QStringLiteral("GeneralRoutines.Retry"), handler.routine());
    int attempts = 0;
    EXPECT_TRUE(proc.step([&] {
        if (++attempts < 3)
            throw Error(57);
    }));
    EXPECT_EQ(attempts, 3);
    ASSERT_EQ(handler.calls.size(), 2u);
    EXPECT_EQ(handler.calls[1].number, 57);
    EXPECT_EQ(handler.calls[1].description, QStringLiteral("Device I/O error"));
    EXPECT_FALSE(proc.left());
}

TEST_F(StepRunnerTest, OtherAnswersLeaveTheProcedure)
{
    for (const int answer : {0, 3, -1}) {
        SCOPED_TRACE(answer);
        handler.answers = {answer};
        // The recorder is shared by all passes, and the count of 1 below is meant per answer.
        handler.calls.clear();
        // A runner that has been left stays so, hence a new one for each answer.
        StepRunner proc(QStringLiteral("frmMain.Leave"), handler.routine());
        int after = 0;
        EXPECT_FALSE(proc.step([] { throw Error(5); }));
        EXPECT_TRUE(proc.left());
        EXPECT_FALSE(proc.step([&] { ++after; }));
        // Not even the condition may be evaluated after leaving, which the counter inside it would
        // show.
        EXPECT_FALSE(proc.stepIf(
            [&] {
                ++after;
                return true;
            },
            [&] { ++after; }));
        EXPECT_EQ(after, 0);
        EXPECT_EQ(handler.calls.size(), 1u);
        EXPECT_EQ(Err().Number(), 0);
    }
}

// Exceptions with a matching run-time error take its number and standard text, so "index" and
// "big" are dropped. std::overflow_error derives from std::runtime_error, so it has to be
// recognised before the general case, which gives 5 and keeps the message.
TEST_F(StepRunnerTest, StandardExceptionsBecomeRunTimeErrors)
{
    struct Case {
        std::function<void()> statement;
        int32_t number;
        const char* description;
    } const cases[] = {
        {[] { throw std::out_of_range("index"); }, 9, "Subscript out of range"},
        {[] { throw std::overflow_error("big"); }, 6, "Overflow"},
        {[] { throw std::runtime_error("disk went away"); }, 5, "disk went away"},
        {[] { throw Error(-2147217865, QStringLiteral("Invalid object name"), QStringLiteral("ADO")); }, -2147217865,
         "Invalid object name"},
    };
    for (const Case& c : cases) {
        handler.answers = {ResumeNext};
        StepRunner proc(QStringLiteral("InterfaceRoutines.ValidateData"), handler.routine());
        // A skipped statement returns false although the procedure goes on.
        EXPECT_FALSE(proc.step(c.statement));
        EXPECT_EQ(handler.calls.back().number, c.number);
        EXPECT_EQ(handler.calls.back().description, QString::fromUtf8(c.description));
    }
}

TEST_F(StepRunnerTest, FailureInsideTheRoutineReachesTheCaller)
{
    // An error thrown by the routine itself is not handed back to it; it leaves step and replaces
    // the original 5.
    StepRunner proc(QStringLiteral("frmMain.Broken"), [](const QString&) -> int { throw Error(53); });
    EXPECT_EQ(quorvane::test::errorOf([&] { proc.step([] { throw Error(5); }); }), 53);
}

TEST(Err, RaiseRecordsAndThrows)
{
    Err().Clear();
    EXPECT_EQ(quorvane::test::errorOf([] { Err().Raise(380, QStringLiteral("frmMain")); }), 380);
    EXPECT_EQ(Err().Number(), 380);
    EXPECT_EQ(Err().Description(), QStringLiteral("Invalid property value"));
    EXPECT_EQ(Err().Source(), QStringLiteral("frmMain"));
    // The HRESULT is 0x800A0000 plus the error number, and 380 is 0x17C. The cast is needed
    // because the literal does not fit a signed 32-bit integer.
    EXPECT_EQ(Err().toError().hresult(), static_cast<int32_t>(0x800A017C));
    Err().Clear();
    EXPECT_EQ(Err().Number(), 0);
    EXPECT_TRUE(Err().Description().isEmpty());
}

TEST(Err, EachThreadHasItsOwn)
{
    Err().Clear();
    EXPECT_NE(quorvane::test::errorOf([] { Err().Raise(91); }), 0);
    // Starts at -1 so that the 0 expected below proves the thread really read its own Err; join
    // makes the value ready to read.
    int32_t seen = -1;
    std::thread([&] { seen = Err().Number(); }).join();
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(Err().Number(), 91);
    Err().Clear();
}

} // namespace
} // namespace vb
