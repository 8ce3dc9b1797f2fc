/*
 * Checks option buttons that exclude each other within their parent and raise Click when they
 * become selected, whether code or the user selects them. The fixture logs each Click as a short
 * mark and can print the whole selection as a string, so a step is judged by both the state it
 * leaves and the events it caused. The tables run their steps in order on the same buttons, so a
 * step cannot be moved or removed without changing what the later ones expect.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Form.h"
#include "platform/ui/OptionButton.h"
#include "platform/vb/Error.h"

#include <QFrame>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

// A form with a control array optMode(1..3) and, in a frame of its own, optKind(1..2).
class OptionButtonTest : public UiTest {
protected:
    // The parent decides the group: the modes belong to the form and the kinds to the frame.
    // Indexes start at 1 but the vectors at 0, so modes[0] is optMode(1) and its Click is logged
    // as "m1".
    OptionButtonTest()
    {
        for (int i = 1; i <= 3; ++i)
            modes.push_back(new OptionButton(QStringLiteral("optMode"), &form, i));
        auto* frame = new QFrame(&form);
        for (int i = 1; i <= 2; ++i)
            kinds.push_back(new OptionButton(QStringLiteral("optKind"), frame, i));
        for (OptionButton* option : modes) {
            QObject::connect(option, &OptionButton::Click,
                             [this, option] { clicks += "m" + std::to_string(option->Index()); });
        }
        for (OptionButton* option : kinds) {
            QObject::connect(option, &OptionButton::Click,
                             [this, option] { clicks += "k" + std::to_string(option->Index()); });
        }
    }

    // "m" then each mode's value, "k" then each kind's: "m010k10".
    std::string values() const
    {
        std::string v = "m";
        for (const OptionButton* option : modes)
            v += option->Value() ? '1' : '0';
        v += 'k';
        for (const OptionButton* option : kinds)
            v += option->Value() ? '1' : '0';
        return v;
    }

    Form form{QStringLiteral("frmOptions")};
    std::vector<OptionButton*> modes;
    std::vector<OptionButton*> kinds;
    std::string clicks;
};

TEST_F(OptionButtonTest, ClickRunsWhenAnOptionBecomesSelectedByCodeOrUser)
{
    // Each step acts on the state the previous steps left.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* values;
        const char* clicks;
    };
    // A Click is expected just where an option goes from clear to selected. Selecting it again
    // logs nothing, and neither does clearing, which may leave a group with no selection at all,
    // as in "m000k01".
    const Step steps[] = {
        {"code selects an option", [&] { modes[0]->setValue(true); }, "m100k00", "m1"},
        {"code selects it again", [&] { modes[0]->setValue(true); }, "m100k00", ""},
        {"code selects another", [&] { modes[1]->setValue(true); }, "m010k00", "m2"},
        {"the user clicks a third", [&] { modes[2]->click(); }, "m001k00", "m3"},
        {"the user clicks the selected one", [&] { modes[2]->click(); }, "m001k00", ""},
        {"an option in a frame is a group of its own", [&] { kinds[1]->click(); }, "m001k01", "k2"},
        {"code clears the selected option", [&] { modes[2]->setValue(false); }, "m000k01", ""},
        {"code clears an option that is not selected", [&] { modes[0]->setValue(false); }, "m000k01", ""},
        {"the user clicks after none was selected", [&] { modes[0]->click(); }, "m100k01", "m1"},
    };
    for (const Step& step : steps) {
        // Emptied before each step, so the expected text holds that step's events alone, while the
        // selection carries over.
        clicks.clear();
        step.act();
        EXPECT_EQ(values(), step.values) << step.what;
        EXPECT_EQ(clicks, step.clicks) << step.what;
    }
}

TEST_F(OptionButtonTest, ArrowKeysSelectTheNextOptionTheUserCanReach)
{
    // The form is shown because the keys are meant to move between options that a user could reach
    // on screen.
    form.Show();
    modes[1]->setEnabled(false);
    modes[0]->setValue(true);
    struct Step {
        const char* what;
        OptionButton* from;
        Qt::Key key;
        const char* values;
        const char* clicks;
    };
    // With the second mode disabled, Down goes from 1 to 3, then wraps to 1, and Up wraps back to
    // 3. Left from the first kind wraps to the second and leaves the modes at 001.
    const Step steps[] = {
        {"down passes over the disabled option", modes[0], Qt::Key_Down, "m001k00", "m3"},
        {"down wraps around", modes[2], Qt::Key_Down, "m100k00", "m1"},
        {"up wraps around the other way", modes[0], Qt::Key_Up, "m001k00", "m3"},
        {"left stays in the frame's group", kinds[0], Qt::Key_Left, "m001k01", "k2"},
    };
    for (const Step& step : steps) {
        clicks.clear();
        QTest::keyClick(step.from, step.key);
        EXPECT_EQ(values(), step.values) << step.what;
        EXPECT_EQ(clicks, step.clicks) << step.what;
    }
}

TEST_F(OptionButtonTest, HiddenDisabledOptionIsSelectedFromCode)
{
    modes[0]->hide();
    modes[0]->setEnabled(false);
    // Another option is selected first, so the hidden one must also take the selection away from
    // it: "m010" becomes "m100".
    modes[1]->setValue(true);
    clicks.clear();
    modes[0]->setValue(true);
    EXPECT_EQ(values(), "m100k00");
    EXPECT_EQ(clicks, "m1");
}

TEST_F(OptionButtonTest, ClickHandlerThatSelectsItsOwnOptionAgainRunsOnce)
{
    // A handler that writes a mode which selects the option again must not recurse.
    int runs = 0;
    QObject::connect(modes[1], &OptionButton::Click, [&] {
        ++runs;
        // The option already counts as selected when its handler runs, so this call changes
        // nothing and raises no further Click.
        modes[1]->setValue(true);
    });
    modes[1]->setValue(true);
    EXPECT_EQ(runs, 1);
}

TEST_F(OptionButtonTest, FailingClickHandlerReachesCodeAndIsRoutedForTheUser)
{
    QObject::connect(modes[1], &OptionButton::Click, [] { throw vb::Error(91); });
    // Selected from code, the handler's error comes back through setValue to the caller, so it
    // must not appear among the routed errors as well.
    EXPECT_EQ(errorOf([&] { modes[1]->setValue(true); }), 91);
    EXPECT_TRUE(modes[1]->Value()); // selected before the handler ran
    EXPECT_TRUE(routedErrors().isEmpty());

    // Moves the selection away first. The second option is still selected from the step above, and
    // clicking it again would raise no Click and so no error.
    modes[0]->click();
    modes[1]->click();
    // Just the second option's handler throws, so the two clicks give one routed error. It is
    // named after the control array, "optMode_Click", without the index.
    ASSERT_EQ(routedErrors().size(), 1);
    EXPECT_TRUE(routedErrors().front().startsWith(QStringLiteral("optMode_Click: 91")))
        << routedErrors().front().toStdString();
    EXPECT_TRUE(modes[1]->Value());
}

} // namespace
