/*
 * Checks the prompter that stands in for message and input boxes: expectations are queued, and
 * MsgBox and InputBox calls made through the current prompter are matched against them and
 * answered. One group of tests uses the fixture's prompter, where the answers should simply
 * arrive. The other installs a second prompter whose failures go into a list, so that mismatches,
 * leftovers, failing actions and endless loops can be provoked and their messages examined. The
 * order of the expectations matters throughout, because nested boxes take from the same queue.
 */
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Application.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"

#include <functional>

namespace {

using namespace ui;
using quorvane::test::ScriptedPrompter;
using quorvane::test::ScriptFailure;
using quorvane::test::UiTest;

class ScriptedPrompterTest : public UiTest { };

TEST_F(ScriptedPrompterTest, AnswersExpectedPromptsInOrder)
{
    // The name is shared by the whole program, so it is set for the default titles below and
    // cleared again at the end of the test.
    Application::setProgramName(QStringLiteral("Portvigil"));
    prompter().expectMsgBox(QStringLiteral("Save?"), vbYesNo + vbQuestion, QStringLiteral("Defaults"), vbNo);
    prompter().expectMsgBox(QStringLiteral("Done"), vbOKOnly, QStringLiteral("Portvigil"), vbOK);
    prompter().expectInputBox(QStringLiteral("Name?"), QStringLiteral("Defaults"), QStringLiteral("x"),
                              QStringLiteral("Planning"));
    // A missing answer (nullopt) plays the Cancel button, while a string plays OK with that text.
    prompter().expectInputBox(QStringLiteral("Name?"), QStringLiteral("Portvigil"), QString(), std::nullopt);

    EXPECT_EQ(MsgBox(QStringLiteral("Save?"), vbYesNo + vbQuestion, QStringLiteral("Defaults")), vbNo);
    EXPECT_EQ(MsgBox(QStringLiteral("Done")), vbOK); // the program's name is the default title
    EXPECT_EQ(InputBox(QStringLiteral("Name?"), QStringLiteral("Defaults"), QStringLiteral("x")),
              QStringLiteral("Planning"));
    EXPECT_EQ(InputBox(QStringLiteral("Name?")), QString()); // Cancel gives ""
    EXPECT_EQ(prompter().remaining(), 0);
    Application::setProgramName({});
}

// What happens when an event arrives while a message box is up: the action runs after the box
// matched and before it is answered, and a box the event shows meets the next expectation.
TEST_F(ScriptedPrompterTest, ActionRunsAnEventWhileTheBoxIsUp)
{
    Timer poll(QStringLiteral("tmrPoll"));
    bool boxUp = false;
    QStringList seen;
    // The handler opens a box of its own, which is how a nested prompt arises while "Save?" is
    // still unanswered.
    QObject::connect(&poll, &Timer::Tick, [&] {
        seen << (boxUp ? QStringLiteral("tick during the box") : QStringLiteral("tick outside the box"));
        MsgBox(QStringLiteral("Document arrived"), vbInformation, QStringLiteral("Portvigil"));
    });
    // The call is queued on an object of this thread, so it waits until events are processed, here
    // by DoEvents in the action.
    QObject posted;
    QMetaObject::invokeMethod(
        &posted, [&] { seen << (boxUp ? QStringLiteral("posted during the box") : QStringLiteral("posted outside")); },
        Qt::QueuedConnection);
    // "Save?" is queued first because it is matched before its action runs; the box from the tick
    // then meets the second expectation, and only afterwards does "Save?" return vbNo.
    prompter().expectMsgBox(QStringLiteral("Save?"), vbYesNo, QStringLiteral("Defaults"), vbNo, [&] {
        poll.fire();
        DoEvents();
    });
    prompter().expectMsgBox(QStringLiteral("Document arrived"), vbInformation, QStringLiteral("Portvigil"), vbOK);

    boxUp = true;
    EXPECT_EQ(MsgBox(QStringLiteral("Save?"), vbYesNo, QStringLiteral("Defaults")), vbNo);
    boxUp = false;
    // The tick comes first because fire() runs the handler before DoEvents delivers the queued
    // call. Both entries must say "during", which shows that the action ran before MsgBox
    // returned.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("tick during the box"), QStringLiteral("posted during the box")}));
    EXPECT_TRUE(routedErrors().isEmpty());
}

TEST_F(ScriptedPrompterTest, ActionRunsWhileAnInputBoxIsUp)
{
    QStringList seen;
    prompter().expectInputBox(QStringLiteral("Name?"), QStringLiteral("Defaults"), QString(),
                              QStringLiteral("Planning"), [&] { seen << QStringLiteral("event"); });
    // The left side of << is evaluated first, but it is only a reference to the list, so "event"
    // is appended during the InputBox call and the answer after it.
    seen << InputBox(QStringLiteral("Name?"), QStringLiteral("Defaults"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("event"), QStringLiteral("Planning")}));
}

// Failures of the prompter itself are checked on a prompter of the test's own, so they are
// collected here instead of failing the test.
class StrictPrompterTest : public UiTest {
protected:
    StrictPrompterTest() : m_use(m_strict)
    {
        // The callback is set in the constructor's body, when m_failures has already been
        // constructed.
        m_strict.setFailureCallback([this](const QString& m) { m_failures.append(m); });
    }
    ScriptedPrompter m_strict;
    // Declared after m_strict, because it refers to it: it is constructed later and destroyed
    // earlier, so the prompter in use is a living one.
    ScopedPrompter m_use;
    QStringList m_failures;
};

TEST_F(StrictPrompterTest, AnyDifferenceFromTheExpectedPromptFails)
{
    struct Case {
        const char* what;
        QString prompt;
        int buttons;
        QString title;
    };
    // Each case differs from the expected call in one argument only. Icon and modality are added
    // into the same number as the buttons, so vbYesNo + vbQuestion is 4 + 32 = 36 and does not
    // match 4. The last case shows that titles are compared with regard to case.
    const Case cases[] = {
        {"prompt", QStringLiteral("Save now?"), vbYesNo, QStringLiteral("Defaults")},
        {"buttons", QStringLiteral("Save?"), vbYesNoCancel, QStringLiteral("Defaults")},
        {"icon", QStringLiteral("Save?"), vbYesNo + vbQuestion, QStringLiteral("Defaults")},
        {"modality", QStringLiteral("Save?"), vbYesNo + vbSystemModal, QStringLiteral("Defaults")},
        {"title", QStringLiteral("Save?"), vbYesNo, QStringLiteral("defaults")},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of 1 below belongs to this case alone.
        m_failures.clear();
        m_strict.expectMsgBox(QStringLiteral("Save?"), vbYesNo, QStringLiteral("Defaults"), vbYes);
        EXPECT_THROW(MsgBox(c.prompt, c.buttons, c.title), ScriptFailure) << c.what;
        ASSERT_EQ(m_failures.size(), 1) << c.what;
        // The message quotes the expected call with its buttons as a number; vbYesNo is 4.
        EXPECT_TRUE(m_failures[0].contains(QStringLiteral("expected MsgBox(\"Save?\", 4, \"Defaults\")"))) << c.what;
    }
}

TEST_F(StrictPrompterTest, InputBoxWhereAMessageBoxWasExpectedFails)
{
    m_strict.expectMsgBox(QStringLiteral("Name?"), vbOKOnly, QStringLiteral("T"), vbOK);
    EXPECT_THROW(InputBox(QStringLiteral("Name?"), QStringLiteral("T")), ScriptFailure);
    m_strict.expectInputBox(QStringLiteral("Name?"), QStringLiteral("T"), QStringLiteral("a"), QStringLiteral("b"));
    // Prompt and title match here, so the failure comes from the default text: "a" was expected
    // and "other default" was passed.
    EXPECT_THROW(InputBox(QStringLiteral("Name?"), QStringLiteral("T"), QStringLiteral("other default")),
                 ScriptFailure);
    EXPECT_EQ(m_failures.size(), 2);
}

TEST_F(StrictPrompterTest, UnexpectedPromptAndLeftoverExpectationFail)
{
    EXPECT_THROW(MsgBox(QStringLiteral("Surprise")), ScriptFailure);
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_TRUE(m_failures[0].contains(QStringLiteral("unexpected MsgBox(\"Surprise\"")));

    m_strict.expectMsgBox(QStringLiteral("Never asked"), vbOKOnly, QStringLiteral("T"), vbOK);
    // An expectation nobody met makes verify() return false and sends a message to the callback.
    EXPECT_FALSE(m_strict.verify());
    ASSERT_EQ(m_failures.size(), 2);
    EXPECT_TRUE(m_failures[1].contains(QStringLiteral("Never asked")));
    EXPECT_TRUE(m_strict.verify()); // reported once
}

TEST_F(StrictPrompterTest, FailingActionIsRecordedAndTheBoxIsStillAnswered)
{
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* failure;
    };
    // The two actions fail in different ways, yet each must leave exactly one message. The
    // run-time error is wrapped in a text that names the open box and ends in the error number.
    // The nested box has already reported itself as unexpected, so it is not reported a second
    // time as a failing action.
    const Case cases[] = {
        {"a run-time error", [] { throw vb::Error(91); },
         "the action while MsgBox(\"Save?\", 4, \"T\") was up failed: 91"},
        {"an unexpected nested box", [] { MsgBox(QStringLiteral("Surprise")); }, "unexpected MsgBox(\"Surprise\""},
    };
    for (const Case& c : cases) {
        m_failures.clear();
        m_strict.expectMsgBox(QStringLiteral("Save?"), vbYesNo, QStringLiteral("T"), vbYes, c.action);
        // The action's exception does not leave MsgBox: the scripted vbYes is still returned to
        // the caller.
        EXPECT_EQ(MsgBox(QStringLiteral("Save?"), vbYesNo, QStringLiteral("T")), vbYes) << c.what;
        ASSERT_EQ(m_failures.size(), 1) << c.what;
        EXPECT_TRUE(m_failures[0].contains(QLatin1String(c.failure))) << c.what << ": " << m_failures[0].toStdString();
    }
}

TEST_F(StrictPrompterTest, EndlessReAskLoopEndsInAFailure)
{
    m_strict.setInteractionCap(5);
    // A loop that asks until it gets an answer it never gets, as a re-ask loop does.
    int asked = 0;
    bool stopped = false;
    try {
        for (;;) {
            // A matching expectation is queued on every pass, so it is the cap that ends the loop
            // and not a missing expectation.
            m_strict.expectMsgBox(QStringLiteral("You MUST select an item to continue"), vbInformation,
                                  QStringLiteral("T"), vbOK);
            MsgBox(QStringLiteral("You MUST select an item to continue"), vbInformation, QStringLiteral("T"));
            // Reached only when MsgBox returned. Five boxes are answered, the sixth throws before
            // this line, and asked stays at 5.
            ++asked;
        }
    } catch (const ScriptFailure&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(asked, 5);
    ASSERT_FALSE(m_failures.isEmpty());
    EXPECT_TRUE(m_failures.last().contains(QStringLiteral("more than 5 interactions")));
    m_strict.verify();
}

TEST_F(StrictPrompterTest, LoopThatSwallowsTheFailureIsStoppedHard)
{
    // No expectation is queued, so the refused calls must count towards the cap as well.
    m_strict.setInteractionCap(3);
    auto swallowingLoop = [this] {
        for (;;) {
            try {
                MsgBox(QStringLiteral("again"));
            } catch (...) {
                // An error routine that answers "continue".
            }
        }
    };
    // An exception cannot end this loop, since it catches everything, so the prompter has to end
    // the process. EXPECT_DEATH runs the loop in a child process and looks for the text in its
    // error output.
    EXPECT_DEATH(swallowingLoop(), "more than 3 interactions");
}

TEST_F(ScriptedPrompterTest, PromptersNestAndRestore)
{
    ScriptedPrompter inner;
    {
        // The inner prompter is current only for this block; leaving it brings the fixture's
        // prompter back.
        ScopedPrompter use(inner);
        EXPECT_EQ(&currentPrompter(), &inner);
    }
    EXPECT_EQ(&currentPrompter(), &prompter());
}

} // namespace
