/*
 * Moves the keyboard focus through four kinds of control on one form and compares the resulting
 * events with an expected sequence. The fixture connects both focus signals of a control to a
 * shared list, adding the object name with "+" for focus gained and "-" for focus lost. One string
 * then shows which events came and in what order.
 */
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/FileListBox.h"
#include "platform/ui/Form.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TextBox.h"

#include <QTest>

namespace {

using namespace ui;
using quorvane::test::UiTest;

class FocusEventsTest : public UiTest {
protected:
    template <typename Control>
    Control* add(Control* control)
    {
        QObject::connect(control, &Control::GotFocus,
                         [this, control] { events << control->objectName() + QStringLiteral("+"); });
        QObject::connect(control, &Control::LostFocus,
                         [this, control] { events << control->objectName() + QStringLiteral("-"); });
        return control;
    }

    Form form{QStringLiteral("frmMain")};
    QStringList events;
};

// Every control raises LostFocus as the focus leaves it and GotFocus as it arrives, in that order.
TEST_F(FocusEventsTest, EachControlReportsTheFocusMovingThroughTheForm)
{
    QList<QWidget*> order = {add(new TextBox(QStringLiteral("txtApplicationStore"), &form)),
                             add(new FileListBox(QStringLiteral("fleTemplates"), &form)),
                             add(new CheckBox(QStringLiteral("chkTruncateStrings"), &form)),
                             add(new OptionButton(QStringLiteral("optProgramMode"), &form, 2))};
    form.Show();
    // Qt gives widgets the keyboard focus only in an active window, so moving it earlier could
    // record nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    for (QWidget* control : order)
        control->setFocus(Qt::TabFocusReason);
    // Going back to the first control makes the last one lose its focus too, so all four are seen
    // leaving.
    order.front()->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(events.join(QLatin1Char(' ')),
              QStringLiteral("txtApplicationStore+ txtApplicationStore- fleTemplates+ fleTemplates- "
                             "chkTruncateStrings+ chkTruncateStrings- optProgramMode+ optProgramMode- "
                             "txtApplicationStore+"));
}

} // namespace
