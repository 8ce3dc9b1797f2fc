/*
 * Drags tree nodes and plain text onto the rows of a list in a sample form and checks the mapping
 * each drop leaves in the row's first subitem and check box. The helpers send the drag to the real
 * widgets, so the form has to be laid out first. Errors raised inside event handlers are looked up
 * in routedErrors, since they do not reach the test by themselves.
 */
#include "tests/fixtures/ui/DragDrop.h"
#include "frmSample.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/Application.h"

#include <QMimeData>

namespace {

using namespace ui;
using quorvane::test::dragNodeToItem;
using quorvane::test::dropAt;
using quorvane::test::dropOnItem;
using quorvane::test::UiTest;
using ui::DoEvents;

class DragDropTest : public UiTest {
protected:
    // Showing the form and letting pending events run gives the nodes and rows their places before
    // a test aims at them.
    DragDropTest()
    {
        form.resize(700, 400);
        form.Show();
        DoEvents();
    }
    Node* node(const char* key) { return form.tvwSource->node(QLatin1String(key)); }
    ListItem* row(const char* key) { return form.lstControl->item(QLatin1String(key)); }

    frmSample form;
};

TEST_F(DragDropTest, DragFromAValueNodeCarriesItsElementOntoTheRow)
{
    form.tvwSource->expandAll();
    // The dragged node is a value, yet the row receives SITE, the element it belongs to.
    EXPECT_TRUE(dragNodeToItem(*form.tvwSource, *node("SITE_VALUE0"), *form.lstControl, *row("ALTREF")));
    EXPECT_EQ(row("ALTREF")->SubItems(1), QStringLiteral("SITE"));
    EXPECT_TRUE(row("ALTREF")->Checked());
    EXPECT_EQ(node("SITE_P")->Image(), QVariant(2));
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DragDropTest, ShiftAddsToAMappingAndAPlainDropReplacesIt)
{
    dragNodeToItem(*form.tvwSource, *node("SITE_P"), *form.lstControl, *row("ALTREF"));
    // With Shift the row goes from "SITE" to "SITE + POSTCODE"; repeating the same drop adds no
    // second POSTCODE.
    dragNodeToItem(*form.tvwSource, *node("POSTCODE_P"), *form.lstControl, *row("ALTREF"), Qt::ShiftModifier);
    EXPECT_EQ(row("ALTREF")->SubItems(1), QStringLiteral("SITE + POSTCODE"));
    dragNodeToItem(*form.tvwSource, *node("POSTCODE_P"), *form.lstControl, *row("ALTREF"), Qt::ShiftModifier);
    EXPECT_EQ(row("ALTREF")->SubItems(1), QStringLiteral("SITE + POSTCODE")); // already there
    dragNodeToItem(*form.tvwSource, *node("POSTCODE_P"), *form.lstControl, *row("ALTREF"),
                   Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(row("ALTREF")->SubItems(1), QStringLiteral("POSTCODE")); // Shift with Ctrl is a plain drop
}

TEST_F(DragDropTest, ShiftDropOnAnUnmappedRowIsAPlainDropWithItsQuestion)
{
    // The answer has to be queued before the drag, because the question comes up during the drop.
    // Answering No leaves the row unmapped and unchecked.
    prompter().expectMsgBox(
        QStringLiteral("The current default type specifies a default for this column. Do you want to override?"),
        vbYesNo + vbSystemModal, QStringLiteral("Override default?"), vbNo);
    dragNodeToItem(*form.tvwSource, *node("SITE_P"), *form.lstControl, *row("ADDRESS"), Qt::ShiftModifier);
    EXPECT_EQ(row("ADDRESS")->SubItems(1), QString());
    EXPECT_FALSE(row("ADDRESS")->Checked());
}

TEST_F(DragDropTest, DropOutsideEveryRowChangesNothing)
{
    QMimeData text;
    text.setText(QStringLiteral("SITE"));
    // Four pixels above the list's lower edge, scaled by 15 for dropAt: a height of 200 gives 15 *
    // 196 = 2940. The drop is still accepted there, although it meets no row.
    const double below = 15.0 * (form.lstControl->height() - 4);
    EXPECT_TRUE(dropAt(*form.lstControl, 300, below, text));
    for (const char* key : {"ALTREF", "ADDRESS"}) {
        EXPECT_EQ(row(key)->SubItems(1), QString()) << key;
        EXPECT_FALSE(row(key)->Checked()) << key;
    }
    EXPECT_TRUE(routedErrors().isEmpty());
}

TEST_F(DragDropTest, ListWithoutOleDropAcceptsNothing)
{
    form.lstControl->setAcceptsDroppedText(false);
    QMimeData text;
    text.setText(QStringLiteral("SITE"));
    // A list that does not take drops ignores them, whatever the helper sends.
    dropOnItem(*form.lstControl, *row("ALTREF"), text);
    EXPECT_EQ(row("ALTREF")->SubItems(1), QString());
}

} // namespace
