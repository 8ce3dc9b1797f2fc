/*
 * The test drives one form from showing to unloading, with each modal step scripted in advance.
 * Showing the form fills its tree, list and status bar; the button click then runs the pick dialog
 * and a question inside the click call, and the drag runs the drop handler. Expectations therefore
 * have to be queued before the action that opens the window or box.
 */
#include "frmSample.h"
#include "tests/fixtures/ui/DragDrop.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Application.h"

#include <QGuiApplication>
#include <QListWidget>

namespace {

using namespace ui;
using quorvane::test::dragNodeToItem;
using quorvane::test::UiTest;

class SampleWindowTest : public UiTest { };

// A window with a list, a tree and a status bar, a modal dialog driven by a script, two
// message boxes answered by the scripted prompter and a drag from the tree onto a list row,
// all offscreen.
TEST_F(SampleWindowTest, WholeWindowRunsWithoutADisplay)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    frmSample form;
    form.resize(700, 400);
    form.Show();
    DoEvents();
    EXPECT_EQ(form.stbStatusBar->panel(QStringLiteral("monitoring"))->Text(), QStringLiteral("Idle"));

    // The script runs while ShowModal blocks the button's handler. Row 1 is the second item,
    // "Commercial", which the next question repeats.
    modals().expect(QStringLiteral("fdlgPick"), [](Form& dialog) {
        auto* list = UiTest::find<QListWidget>(dialog, QStringLiteral("lstSelectMe"));
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        UiTest::find<QPushButton>(dialog, QStringLiteral("cmdOK"))->click();
    });
    // The form passes no title here, so the program's name is expected.
    prompter().expectMsgBox(QStringLiteral("Use Commercial?"), vbYesNo + vbQuestion, Application::programName(), vbYes);
    UiTest::find<QPushButton>(form, QStringLiteral("cmdPick"))->click();
    EXPECT_EQ(form.stbStatusBar->panel(QStringLiteral("monitoring"))->Text(), QStringLiteral("Commercial"));

    // ADDRESS has the default "Unknown", so a drop on it asks first.
    prompter().expectMsgBox(
        QStringLiteral("The current default type specifies a default for this column. Do you want to override?"),
        vbYesNo + vbSystemModal, QStringLiteral("Override default?"), vbYes);
    ListItem* address = form.lstControl->item(QStringLiteral("ADDRESS"));
    ASSERT_TRUE(dragNodeToItem(*form.tvwSource, *form.tvwSource->node(QStringLiteral("POSTCODE_P")), *form.lstControl,
                               *address));
    EXPECT_EQ(address->SubItems(1), QStringLiteral("POSTCODE"));
    EXPECT_TRUE(address->Checked());
    // Form_Load gave the node picture 1; an accepted drop changes it to 2.
    EXPECT_EQ(form.tvwSource->node(QStringLiteral("POSTCODE_P"))->Image(), QVariant(2));

    EXPECT_TRUE(form.Unload());
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(QLatin1Char('\n')).toStdString();
}

} // namespace
