/*
 * Runs modal forms without a user: a test registers a script for a form name, and ShowModal has
 * the runner call that script with the live form instead of waiting for input. Scripts press real
 * buttons and pick real list items, and message boxes are answered by expectations given to the
 * prompter. Both must be registered before the form is shown, because ShowModal returns only when
 * the showing is over. A second fixture installs a runner of its own, so that the runner's
 * failures can be checked without failing the test.
 */
#include "fdlgPick.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/ModalRunner.h"

#include <QListWidget>
#include <QPushButton>

namespace {

using namespace ui;
using quorvane::test::ScriptedModalRunner;
using quorvane::test::ScriptFailure;
using quorvane::test::UiTest;

class ModalRunnerTest : public UiTest {
protected:
    static void choose(Form& form, const QString& text)
    {
        auto* list = find<QListWidget>(form, QStringLiteral("lstSelectMe"));
        const auto found = list->findItems(text, Qt::MatchExactly);
        // Exactly one match is required, so a missing or doubled text fails here and first() is
        // never called on an empty result. The assertion returns from this helper alone; the
        // calling script goes on.
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.first());
    }
    static void click(Form& form, const char* button) { find<QPushButton>(form, QLatin1String(button))->click(); }
};

TEST_F(ModalRunnerTest, ScriptDrivesTheLiveFormAndItsNestedPrompts)
{
    fdlgPick dialog;
    dialog.items = {QStringLiteral("North"), QStringLiteral("South")};
    // Meant for the first press of OK, made with nothing selected. The box opens inside that
    // click, so its answer has to be ready beforehand.
    prompter().expectMsgBox(QStringLiteral("You MUST select an item to continue"), vbInformation,
                            QStringLiteral("Defaults"), vbOK);
    modals().expect(QStringLiteral("fdlgPick"), [&](Form& form) {
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
        click(form, "cmdOK"); // nothing chosen: asked again, stays open
        EXPECT_TRUE(form.isLoaded());
        // Fired by hand so the test need not wait for the interval. The single tick is what
        // reTopped counts after the dialog has closed.
        find<Timer>(form, QStringLiteral("ctlTimer"))->fire();
        choose(form, QStringLiteral("South"));
        click(form, "cmdOK");
    });
    dialog.ShowModal();
    EXPECT_EQ(dialog.answer, QStringLiteral("South"));
    EXPECT_EQ(dialog.reTopped, 1);
    EXPECT_FALSE(dialog.isLoaded());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ModalRunnerTest, ScriptsForOneFormRunInOrderOnePerShowing)
{
    fdlgPick dialog;
    dialog.items = {QStringLiteral("North")};
    // Both scripts carry the same form name and are used up in the order given: the first showing
    // is cancelled, the second picks North.
    modals().expect(QStringLiteral("fdlgPick"), [](Form& form) { click(form, "cmdCancel"); });
    modals().expect(QStringLiteral("fdlgPick"), [](Form& form) {
        choose(form, QStringLiteral("North"));
        click(form, "cmdOK");
    });
    dialog.ShowModal();
    EXPECT_EQ(dialog.answer, QStringLiteral("Cancel"));
    // Emptied so that the second check cannot pass or fail on the answer left by the first
    // showing.
    dialog.answer.clear();
    dialog.ShowModal();
    EXPECT_EQ(dialog.answer, QStringLiteral("North"));
}

class SelfClosingForm : public Form {
public:
    SelfClosingForm() : Form(QStringLiteral("fdlgCreatingRecord")) { }
    // Unloads the form while it is still loading, so ShowModal has nothing left to show. The
    // runner must not ask for a script in that case, and none is registered.
    void Form_Load() override { Unload(); }
};

TEST_F(ModalRunnerTest, FormUnloadedByItsOwnLoadNeedsNoScript)
{
    SelfClosingForm form;
    form.ShowModal();
    EXPECT_FALSE(form.isLoaded());
}

// An event that arrives while a modal form is up runs before the form's script, with the form
// loaded and shown; a box it shows meets the prompter's script.
TEST_F(ModalRunnerTest, ActionRunsAnEventWhileTheModalFormIsUp)
{
    fdlgPick dialog;
    dialog.items = {QStringLiteral("North")};
    Timer poll(QStringLiteral("tmrPoll"));
    QStringList seen;
    QObject::connect(&poll, &Timer::Tick, [&] {
        seen << QStringLiteral("tick: loaded %1, visible %2").arg(dialog.isLoaded()).arg(dialog.isVisible());
        MsgBox(QStringLiteral("Document arrived"), vbInformation, QStringLiteral("Portvigil"));
    });
    // The box opens from the timer's handler while the dialog is up, so its answer is queued
    // before ShowModal starts.
    prompter().expectMsgBox(QStringLiteral("Document arrived"), vbInformation, QStringLiteral("Portvigil"), vbOK);
    modals().expect(
        QStringLiteral("fdlgPick"),
        [&](Form& form) {
            seen << QStringLiteral("script");
            choose(form, QStringLiteral("North"));
            click(form, "cmdOK");
        },
        [&] { poll.fire(); });
    // The action given after the script fires the timer first, so the tick is logged before the
    // script chooses an item and closes the dialog.
    dialog.ShowModal();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("tick: loaded 1, visible 1"), QStringLiteral("script")}));
    EXPECT_EQ(dialog.answer, QStringLiteral("North"));
}

// Failures of the runner itself go to a runner of the test's own.
class StrictModalRunnerTest : public ModalRunnerTest {
protected:
    // m_strict is declared before m_use, so the runner exists when it is put in use and outlives
    // that use on the way out. Swapping the two members would break both.
    StrictModalRunnerTest() : m_use(m_strict)
    {
        // Collects failures as text in place of the runner's usual reporting, so that a test can
        // expect them.
        m_strict.setFailureCallback([this](const QString& m) { m_failures.append(m); });
    }
    ScriptedModalRunner m_strict;
    ScopedModalRunner m_use;
    QStringList m_failures;
};

TEST_F(StrictModalRunnerTest, FormWithoutScriptFailsAndIsTakenDown)
{
    fdlgPick dialog;
    // With no script nothing could ever close the form, so the showing ends in an exception. The
    // form must still be unloaded afterwards.
    EXPECT_THROW(dialog.ShowModal(), ScriptFailure);
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_TRUE(m_failures[0].contains(QStringLiteral("form fdlgPick was shown modally without a script")));
    EXPECT_FALSE(dialog.isLoaded());
}

TEST_F(StrictModalRunnerTest, FormLeftOpenByItsScriptFails)
{
    fdlgPick dialog;
    m_strict.expect(QStringLiteral("fdlgPick"), [](Form&) {});
    // Unlike a missing script, a script that leaves the form open is recorded without an
    // exception, and ShowModal returns with the form unloaded.
    dialog.ShowModal();
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_TRUE(m_failures[0].contains(QStringLiteral("left it open")));
    EXPECT_FALSE(dialog.isLoaded());
}

TEST_F(StrictModalRunnerTest, ScriptThatNeverRanFails)
{
    m_strict.expect(QStringLiteral("frmPromptForRecordType"), [](Form&) {});
    // A script still waiting is noticed only when verify is called, since the form it names is
    // never shown.
    EXPECT_FALSE(m_strict.verify());
    ASSERT_EQ(m_failures.size(), 1);
    EXPECT_TRUE(m_failures[0].contains(QStringLiteral("frmPromptForRecordType")));
}

TEST_F(StrictModalRunnerTest, ShowingAgainUntilAnsweredEndsAtTheCap)
{
    m_strict.setInteractionCap(4);
    fdlgPick dialog;
    int shown = 0;
    // The caller shows the dialog again while the answer is empty; the script always cancels
    // with an empty answer, so only the cap ends the loop.
    EXPECT_THROW(
        {
            do {
                // A script serves one showing, so each round needs a new one. With the cap at 4,
                // four rounds finish and the fifth ShowModal throws before the counter is raised,
                // which leaves shown at 4.
                m_strict.expect(QStringLiteral("fdlgPick"), [](Form& form) { form.Unload(); });
                dialog.ShowModal();
                ++shown;
            } while (dialog.answer.isEmpty());
        },
        ScriptFailure);
    EXPECT_EQ(shown, 4);
    EXPECT_TRUE(m_failures.last().contains(QStringLiteral("more than 4 interactions")));
    m_strict.verify();
}

TEST_F(StrictModalRunnerTest, ActionThatClosesTheFormLeavesItsScriptUnrun)
{
    fdlgPick dialog;
    bool scriptRan = false;
    // The action unloads the form before the script's turn comes. The script then counts as dealt
    // with and not as a failure, since there is no form left to drive.
    m_strict.expect(
        QStringLiteral("fdlgPick"), [&](Form&) { scriptRan = true; }, [&] { dialog.Unload(); });
    dialog.ShowModal();
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(dialog.isLoaded());
    EXPECT_TRUE(m_failures.isEmpty());
}

} // namespace
