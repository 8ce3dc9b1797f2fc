/*
 * Drives a check box by code and by clicks and checks how its value, its shown state and its Click
 * signal keep in step. The fixture holds one box and counts its clicks. One test walks that box
 * through a table of steps, each with the error, value, state and click count it expects. The
 * other makes a Click handler throw and checks where the error arrives, which depends on who
 * changed the box.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"

#include <functional>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

class CheckBoxTest : public UiTest {
protected:
    CheckBoxTest()
    {
        QObject::connect(&box, &CheckBox::Click, [this] { ++clicks; });
    }

    CheckBox box{QStringLiteral("chkDDInstalled")};
    int clicks = 0;
};

TEST_F(CheckBoxTest, ClickRunsWhenTheValueChangesByCodeOrUser)
{
    // Each step acts on the state the previous steps left.
    struct Step {
        const char* what;
        std::function<void()> act;
        int value;
        Qt::CheckState shown;
        int clicks;
        int error;
    };
    // The order matters: the three refused values expect the vbChecked that the click before them
    // left, and the last step counts one click only because the box is still checked by then.
    const Step steps[] = {
        {"starts unchecked", [] {}, vbUnchecked, Qt::Unchecked, 0, 0},
        {"code checks it", [&] { box.setValue(vbChecked); }, vbChecked, Qt::Checked, 1, 0},
        {"code checks it again", [&] { box.setValue(vbChecked); }, vbChecked, Qt::Checked, 0, 0},
        {"code grays it", [&] { box.setValue(vbGrayed); }, vbGrayed, Qt::PartiallyChecked, 1, 0},
        {"the user clicks a grayed box", [&] { box.click(); }, vbChecked, Qt::Checked, 1, 0},
        {"the user clicks a checked box", [&] { box.click(); }, vbUnchecked, Qt::Unchecked, 1, 0},
        {"the user clicks an unchecked box", [&] { box.click(); }, vbChecked, Qt::Checked, 1, 0},
        {"code sets 3", [&] { box.setValue(3); }, vbChecked, Qt::Checked, 0, 380},
        {"code sets -1", [&] { box.setValue(-1); }, vbChecked, Qt::Checked, 0, 380},
        {"code sets 255", [&] { box.setValue(255); }, vbChecked, Qt::Checked, 0, 380},
        {"code unchecks it", [&] { box.setValue(vbUnchecked); }, vbUnchecked, Qt::Unchecked, 1, 0},
    };
    for (const Step& step : steps) {
        // Cleared for each step, so a row expects only its own clicks: checking a box that is
        // already checked expects 0, not the 1 left from before.
        clicks = 0;
        EXPECT_EQ(errorOf(step.act), step.error) << step.what;
        EXPECT_EQ(box.Value(), step.value) << step.what;
        EXPECT_EQ(box.checkState(), step.shown) << step.what;
        EXPECT_EQ(clicks, step.clicks) << step.what;
    }
}

TEST_F(CheckBoxTest, FailingClickHandlerReachesCodeAndIsRoutedForTheUser)
{
    QObject::connect(&box, &CheckBox::Click, [] { throw vb::Error(5); });
    // The error goes through setValue to the code that called it, but the box has already taken
    // the new value and keeps it.
    EXPECT_EQ(errorOf([&] { box.setValue(vbChecked); }), 5);
    EXPECT_EQ(box.Value(), vbChecked);
    EXPECT_TRUE(routedErrors().isEmpty());
    // A user's click has no calling code to catch the error, so it is routed under the name of the
    // box and event. The value still changes, from checked to unchecked.
    box.click();
    EXPECT_EQ(box.Value(), vbUnchecked);
    ASSERT_EQ(routedErrors().size(), 1);
    EXPECT_TRUE(routedErrors().front().startsWith(QStringLiteral("chkDDInstalled_Click: 5")))
        << routedErrors().front().toStdString();
}

} // namespace
