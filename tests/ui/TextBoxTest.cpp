/*
 * Tests a text box from both sides: code that sets properties, and a user whose key presses are
 * sent to the editor widget inside the box. Text, limit, lock and mask are read back through the
 * box, and the fixture counts Change events, which should follow real changes of the text only.
 * The later tests cover line breaks, errors thrown by a Change handler, and focus events between
 * two boxes on a form.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/Error.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

class TextBoxTest : public UiTest {
protected:
    TextBoxTest()
    {
        QObject::connect(&box, &TextBox::Change, [this] { ++changes; });
    }

    // Keys go to the inner editor, as a user's would, so each accepted character is a change of
    // its own.
    void type(const QString& keys) { QTest::keyClicks(&box.editor(), keys); }

    TextBox box{QStringLiteral("txtConnectionString")};
    int changes = 0;
};

TEST_F(TextBoxTest, ChangeRunsOnlyWhenTheTextReallyChanges)
{
    // Each step acts on the state the previous steps left.
    struct Step {
        const char* what;
        std::function<void()> act;
        const char* text;
        int changes;
    };
    // The expected count is for the one step, not a running total. Typing "de" after "abc" gives 2
    // because each key changes the text, while setting a whole text from code gives 1 at most.
    const Step steps[] = {
        {"code sets a text", [&] { box.setText(QStringLiteral("abc")); }, "abc", 1},
        {"code sets the same text", [&] { box.setText(QStringLiteral("abc")); }, "abc", 0},
        {"the user types", [&] { type(QStringLiteral("de")); }, "abcde", 2},
        {"the user deletes a character", [&] { QTest::keyClick(&box.editor(), Qt::Key_Backspace); }, "abcd", 1},
        {"the user selects all and types the same text",
         [&] {
             // The first key replaces the selection, so the text runs through "a", "ab", "abc" and
             // "abcd": four changes, although it ends as it began.
             static_cast<QLineEdit&>(box.editor()).selectAll();
             type(QStringLiteral("abcd"));
         },
         "abcd", 4},
        {"code clears it", [&] { box.setText(QString()); }, "", 1},
        {"code clears it again", [&] { box.setText(QString()); }, "", 0},
        {"a limit of 3, code sets 6 characters",
         [&] {
             // Setting the limit on an empty text changes nothing. The text is then cut to "uvw"
             // before it is stored, so there is one Change and not two.
             box.setMaxLength(3);
             box.setText(QStringLiteral("uvwxyz"));
         },
         "uvw", 1},
        {"the user types past the limit", [&] { type(QStringLiteral("q")); }, "uvw", 0},
        {"a shorter limit cuts the text", [&] { box.setMaxLength(2); }, "uv", 1},
        {"no limit again",
         [&] {
             // Zero means no limit, so all three keys are accepted after "uv".
             box.setMaxLength(0);
             type(QStringLiteral("xyz"));
         },
         "uvxyz", 3},
        {"locked: the user cannot type",
         [&] {
             // The lock stops typing only; the next step shows that code can still set the text.
             box.setLocked(true);
             type(QStringLiteral("q"));
         },
         "uvxyz", 0},
        {"locked: code still sets the text", [&] { box.setText(QStringLiteral("new")); }, "new", 1},
    };
    for (const Step& step : steps) {
        changes = 0;
        step.act();
        EXPECT_EQ(box.Text(), QString::fromUtf8(step.text)) << step.what;
        EXPECT_EQ(changes, step.changes) << step.what;
    }
    // A negative limit raises error 380 and leaves the former limit, 0, in force.
    EXPECT_EQ(errorOf([&] { box.setMaxLength(-1); }), 380);
    EXPECT_EQ(box.MaxLength(), 0);
}

TEST_F(TextBoxTest, PasswordCharMasksWhatIsShownNotTheText)
{
    // Only the first character of the string is kept as the mask.
    box.setPasswordChar(QStringLiteral("*x"));
    box.setText(QStringLiteral("secret"));
    EXPECT_EQ(box.PasswordChar(), QStringLiteral("*"));
    auto& line = static_cast<QLineEdit&>(box.editor());
    EXPECT_EQ(line.displayText(), QStringLiteral("******"));
    EXPECT_EQ(box.Text(), QStringLiteral("secret"));
    // An empty string takes the mask away, and the text is shown as it is.
    box.setPasswordChar(QString());
    EXPECT_EQ(line.displayText(), QStringLiteral("secret"));
}

TEST_F(TextBoxTest, MultiLineBoxKeepsTheProgramsLineBreaks)
{
    TextBox monitor(QStringLiteral("txtDGData"), nullptr, TextBox::Lines::Multi);
    int monitorChanges = 0;
    QObject::connect(&monitor, &TextBox::Change, [&] { ++monitorChanges; });
    const QString twoLines = QStringLiteral("first\r\nsecond");
    monitor.setText(twoLines);
    EXPECT_EQ(monitor.Text(), twoLines);
    // A multi-line box has a QPlainTextEdit as its editor, a single-line box a QLineEdit; the
    // casts in these tests rely on that.
    auto& editor = static_cast<QPlainTextEdit&>(monitor.editor());
    EXPECT_EQ(editor.blockCount(), 2);
    // The same text again must not count as a change, even though the editor holds its line breaks
    // in another form than "\r\n".
    monitor.setText(twoLines);
    EXPECT_EQ(monitorChanges, 1);

    editor.moveCursor(QTextCursor::End);
    // The Return key must come back as "\r\n" too, so that typed and assigned breaks look alike to
    // the program.
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("third"));
    EXPECT_EQ(monitor.Text(), QStringLiteral("first\r\nsecond\r\nthird"));

    // The limit equals the length of "first", so everything from the first line break on is cut
    // and the next key is refused.
    monitor.setMaxLength(5);
    EXPECT_EQ(monitor.Text(), QStringLiteral("first"));
    QTest::keyClicks(&editor, QStringLiteral("x"));
    EXPECT_EQ(monitor.Text(), QStringLiteral("first"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("first"));
}

TEST_F(TextBoxTest, FailingChangeHandlerReachesCodeAndIsRoutedForTheUser)
{
    QObject::connect(&box, &TextBox::Change, [] { throw vb::Error(13); });
    // When code sets the text, the handler's error comes back to that code, and nothing is routed.
    // The new text is already in place by then.
    EXPECT_EQ(errorOf([&] { box.setText(QStringLiteral("a")); }), 13);
    EXPECT_EQ(box.Text(), QStringLiteral("a"));
    EXPECT_TRUE(routedErrors().isEmpty());
    // A key press has no calling code to receive the error, so it is routed under the name of the
    // control and event, and the typed character stays.
    type(QStringLiteral("b"));
    EXPECT_EQ(box.Text(), QStringLiteral("ab"));
    ASSERT_EQ(routedErrors().size(), 1);
    EXPECT_TRUE(routedErrors().front().startsWith(QStringLiteral("txtConnectionString_Change: 13")))
        << routedErrors().front().toStdString();
}

// Focus moving between controls raises LostFocus on the one and GotFocus on the other.
TEST_F(TextBoxTest, LostFocusWhenTheFocusMovesToAnotherControl)
{
    Form form(QStringLiteral("frmMain"));
    auto* first = new TextBox(QStringLiteral("txtFirst"), &form);
    auto* second = new TextBox(QStringLiteral("txtSecond"), &form);
    QStringList events;
    for (TextBox* b : {first, second}) {
        QObject::connect(b, &TextBox::GotFocus,
                         [&events, b] { events << b->objectName() + QStringLiteral(".GotFocus"); });
        QObject::connect(b, &TextBox::LostFocus,
                         [&events, b] { events << b->objectName() + QStringLiteral(".LostFocus"); });
    }
    form.Show();
    // Widgets get the focus only in an active window, so the test waits before it moves the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    second->setFocus();
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("txtFirst.GotFocus"), QStringLiteral("txtFirst.LostFocus"),
                           QStringLiteral("txtSecond.GotFocus")}));

    // Another window taking the activation and giving it back moves no focus between controls.
    events.clear();
    Form other(QStringLiteral("frmAbout"));
    other.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus sits on the inner editor, not on the box itself, and returns there with the
    // window.
    EXPECT_TRUE(second->editor().hasFocus());
    EXPECT_TRUE(events.isEmpty()) << events.join(QLatin1Char(' ')).toStdString();
}

} // namespace
