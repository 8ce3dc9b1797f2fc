/*
 * Checks how a form loads, shows, refuses to unload, measures itself in twips, stays on top,
 * answers Enter and Esc, and reports failing handlers. Two small forms serve as probes: one logs
 * its events and can cancel an unload, the other raises errors and collects what reaches its error
 * routine. Most tests show a form, run the event loop where pending events matter, and compare the
 * log or the window state. Errors that no form takes are read from the fixture's list of routed
 * errors.
 */
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/WindowFunctions.h"
#include "platform/vb/Error.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace ui;
using quorvane::test::UiTest;

// Records its events and can refuse to unload.
class frmEvents : public Form {
public:
    frmEvents() : Form(QStringLiteral("frmEvents")) { }

    QStringList events;
    // Copied into the event's cancel argument: 0 lets the unload go on and 1 refuses it. Refusing
    // here differs from refuseUnload in that the form is stopped at the first of the two events.
    int refuseQueryUnload = 0;
    int refuseUnload = 0;

protected:
    void Form_Load() override { events << QStringLiteral("Load"); }
    void Form_Resize() override { events << QStringLiteral("Resize"); }
    void Form_Activate() override { events << QStringLiteral("Activate"); }
    void Form_QueryUnload(int& cancel, int mode) override
    {
        // The mode becomes part of the entry, so a test can tell an unload from code, logged as
        // "QueryUnload 1", from one started by closing the window.
        events << QStringLiteral("QueryUnload %1").arg(mode);
        cancel = refuseQueryUnload;
    }
    void Form_Unload(int& cancel) override
    {
        events << QStringLiteral("Unload");
        cancel = refuseUnload;
    }
};

class FormTest : public UiTest { };

TEST_F(FormTest, EventsRunInVbOrder)
{
    frmEvents form;
    form.Load();
    form.Load(); // loading a loaded form does nothing
    EXPECT_EQ(form.events, QStringList({QStringLiteral("Load")}));
    form.Show();
    // Runs the pending window events so that the activation has arrived before the log is read.
    // Just the first three entries are compared, as the window system may add more.
    DoEvents();
    EXPECT_EQ(form.events.mid(0, 3),
              QStringList({QStringLiteral("Load"), QStringLiteral("Resize"), QStringLiteral("Activate")}));
    form.events.clear();
    EXPECT_TRUE(form.Unload());
    EXPECT_EQ(form.events, QStringList({QStringLiteral("QueryUnload 1"), QStringLiteral("Unload")}));
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(form.isVisible());
    form.events.clear();
    form.Show(); // loads again
    EXPECT_EQ(form.events.value(0), QStringLiteral("Load"));
}

TEST_F(FormTest, UnloadCanBeCancelledByEitherEvent)
{
    // Each round sets one of the two flags on a fresh form and leaves the other at 0, so the
    // refusal can come from that event alone.
    for (const bool inQuery : {true, false}) {
        frmEvents form;
        form.Show();
        (inQuery ? form.refuseQueryUnload : form.refuseUnload) = 1;
        EXPECT_FALSE(form.Unload());
        EXPECT_TRUE(form.isLoaded());
        EXPECT_TRUE(form.isVisible());
    }
}

TEST_F(FormTest, ClosingTheWindowUnloadsFromTheControlMenu)
{
    frmEvents form;
    form.Show();
    form.refuseUnload = 1;
    // The refusal has to travel back through Qt's close(), which returns false and leaves the form
    // loaded. The same form must then still close normally once the flag is back to 0.
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isLoaded());
    form.refuseUnload = 0;
    form.events.clear();
    EXPECT_TRUE(form.close());
    EXPECT_EQ(form.events,
              QStringList({QStringLiteral("QueryUnload %1").arg(vbFormControlMenu), QStringLiteral("Unload")}));
    EXPECT_FALSE(form.isLoaded());
}

TEST_F(FormTest, PositionAndSizeAreInTwipsOnWholePixels)
{
    Form form(QStringLiteral("frmPromptForRecordType"));
    // A pixel is 15 twips here, so 3210 by 3585 twips is 214 by 239 pixels, the size checked at
    // the end. Both divide evenly and read back unchanged.
    form.setWidth(3210);
    form.setHeight(3585);
    form.setLeft(1500);
    form.setTop(200); // 13.3 pixels: the form sits on whole pixels, as VB's does
    EXPECT_EQ(form.Width(), 3210);
    EXPECT_EQ(form.Height(), 3585);
    EXPECT_EQ(form.Left(), 1500);
    // 200 twips is cut to 13 whole pixels, and 13 * 15 gives 195.
    EXPECT_EQ(form.Top(), 195);
    EXPECT_EQ(form.size(), QSize(214, 239));
}

TEST_F(FormTest, PutOnTopKeepsPositionAndSize)
{
    Form form(QStringLiteral("fdlgCreatingRecord"));
    form.setGeometry(120, 80, 300, 150);
    form.show();
    DoEvents();
    // Taken after the events have run, so that it holds where the window really settled. Changing
    // the flags of a visible Qt window hides it, so position, size and visibility are all checked
    // again after each call.
    const QRect before = form.geometry();
    for (int i = 0; i < 2; ++i) { // a second call is harmless
        setTopmost(form);
        DoEvents();
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(form.geometry(), before);
        EXPECT_TRUE(form.isVisible());
    }
    // The overload that takes a window handle reports whether it found a window: true for this
    // form, false for the null handle at the end.
    EXPECT_TRUE(setTopmost(form.hwnd(), false));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(form.geometry(), before);
    EXPECT_TRUE(setTopmost(form.hwnd(), true));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(windowFromHandle(form.hwnd()), &form);
    EXPECT_FALSE(setTopmost(WId(0)));
}

TEST_F(FormTest, EnterAndEscPressOnlyTheDefaultAndCancelButtons)
{
    Form form(QStringLiteral("frmPromptForRecordType"));
    auto* ok = new QPushButton(QStringLiteral("&OK"), &form);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), &form);
    int oks = 0, cancels = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++oks; });
    QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });
    form.Show();

    // The form has both buttons as children but neither has been given a role yet, so the keys
    // must press nothing, even though one is captioned OK and the other Cancel.
    QTest::keyClick(&form, Qt::Key_Return);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(oks + cancels, 0);
    EXPECT_TRUE(form.isLoaded()); // Esc without a Cancel button does not close the form

    form.setCancelButton(cancel);
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    // Assigned after the Cancel button was tested, so each key is seen to start working with its
    // own assignment.
    form.setDefaultButton(ok);
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
}

// A form whose error routine collects what its handlers raise.
class frmFaulty : public Form {
public:
    frmFaulty() : Form(QStringLiteral("frmFaulty"))
    {
        // The button already exists here because member initializers run before the constructor
        // body. The click handler throws inside guard, which names the procedure that the error
        // routine receives.
        cmdGo->setObjectName(QStringLiteral("cmdGo"));
        connect(cmdGo, &QPushButton::clicked, this,
                [this] { guard(QStringLiteral("frmFaulty.cmdGo_Click"), [] { throw vb::Error(5); }); });
    }
    QStringList handled;
    QPushButton* cmdGo = new QPushButton(QStringLiteral("Go"), this);

protected:
    void Form_Resize() override { throw vb::Error(380); }
    // Replaces the routing of errors for this form: each failure is kept as procedure, colon,
    // description, for example "frmFaulty.cmdGo_Click: 5 Invalid procedure call or argument".
    void handleEventError(const QString& procedure, std::exception_ptr error) override
    {
        handled << procedure + QStringLiteral(": ") + describeError(error);
    }
};

TEST_F(FormTest, FailuresOfEventHandlersGoToTheFormsErrorRoutine)
{
    frmFaulty form;
    form.Show();
    DoEvents();
    QTest::mouseClick(form.cmdGo, Qt::LeftButton);
    EXPECT_EQ(form.handled,
              QStringList({QStringLiteral("frmFaulty.Form_Resize: 380 Invalid property value"),
                           QStringLiteral("frmFaulty.cmdGo_Click: 5 Invalid procedure call or argument")}));
    // An error the form has taken must not be reported a second time through the general route.
    EXPECT_TRUE(routedErrors().isEmpty());
}

TEST_F(FormTest, ExceptionInASlotNeverCrossesTheEventLoop)
{
    // A timer's handler that fails, an unguarded slot run by the event loop, and a failure
    // escaping a form's own error routine: each is routed, and the loop keeps running.
    Timer timer(QStringLiteral("ctlTimer"));
    QObject::connect(&timer, &Timer::Tick, [] { throw vb::Error(91); });
    timer.fire();

    // This exception carries no error number and leaves a bare slot, so the event loop can report
    // just its text, under the name "event loop".
    QTimer::singleShot(0, &Application::ensure(), [] { throw std::runtime_error("lost in a slot"); });
    bool after = false;
    // Queued behind the failing slot, so the flag is set only if the loop survives the exception.
    QTimer::singleShot(0, &Application::ensure(), [&] { after = true; });
    DoEvents();

    EXPECT_TRUE(after);
    // Stops the test on a wrong count, because the next checks index the list.
    ASSERT_EQ(routedErrors().size(), 2);
    EXPECT_EQ(routedErrors()[0], QStringLiteral("ctlTimer_Timer: 91 Object variable or With block variable not set"));
    EXPECT_EQ(routedErrors()[1], QStringLiteral("event loop: lost in a slot"));
}

} // namespace
