// Fields named by their labels for screen readers, and fields greyed for reading that stay
// readable under any palette.
#include "tests/fixtures/ui/Palettes.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/FieldLooks.h"
#include "platform/ui/TextBox.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include <memory>

namespace {

using quorvane::test::darkPalette;
using quorvane::test::textContrast;
using quorvane::test::UiTest;

class FieldLooksTest : public UiTest { };

QString accessibleName(QWidget& widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&widget);
    return accessible ? accessible->text(QAccessible::Name) : QStringLiteral("(no interface)");
}

TEST_F(FieldLooksTest, ALabelNamesItsFieldAndTakesTheFocusToIt)
{
    QWidget form;
    const struct {
        const char* caption;
        const char* name;
        bool multiLine;
    } cases[] = {
        {"Data Server Path", "Data Server Path", false},
        {"&Query Text", "Query Text", true},
        {"Save && Close:", "Save & Close:", false},
    };
    for (const auto& c : cases) {
        auto* label = new QLabel(QString::fromUtf8(c.caption), &form);
        auto* box = new ui::TextBox(QStringLiteral("txtField"), &form,
                                    c.multiLine ? ui::TextBox::Lines::Multi : ui::TextBox::Lines::Single);
        ui::labelField(*label, *box);
        EXPECT_EQ(label->buddy(), box) << c.caption;
        // Screen readers read the editor inside the box, which takes the focus.
        EXPECT_EQ(accessibleName(box->editor()), QString::fromUtf8(c.name)) << c.caption;
        EXPECT_EQ(box->accessibleName(), QString::fromUtf8(c.name)) << c.caption;
    }
    auto* label = new QLabel(QStringLiteral("Select Field"), &form);
    auto* combo = new QComboBox(&form);
    ui::labelField(*label, *combo);
    EXPECT_EQ(accessibleName(*combo), QStringLiteral("Select Field"));
}

// A greyed field takes its background and its text colour from the palette, as a pair: under
// a dark palette it is light text on a dark grey, under a light one dark text on a light grey,
// and it follows the palette when the window's palette changes (another theme) while it is shown.
TEST_F(FieldLooksTest, AGreyedFieldIsReadableUnderLightAndDarkPalettes)
{
    QWidget form;
    const QPalette light = form.palette();
    ui::TextBox box(QStringLiteral("txtDatatype"), &form);
    ui::greyField(box);
    QWidget& editor = box.editor();
    EXPECT_EQ(editor.palette().color(QPalette::Base), light.color(QPalette::Button));
    EXPECT_EQ(editor.palette().color(QPalette::Text), light.color(QPalette::ButtonText));
    EXPECT_GE(textContrast(editor), 4.5);

    form.setPalette(darkPalette());
    EXPECT_EQ(editor.palette().color(QPalette::Base), darkPalette().color(QPalette::Button));
    EXPECT_EQ(editor.palette().color(QPalette::Text), darkPalette().color(QPalette::ButtonText));
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        EXPECT_GE(textContrast(editor, group), 4.5) << group;
    // A field made under the dark palette is greyed from it too.
    ui::TextBox later(QStringLiteral("txtStatus"), &form);
    ui::greyField(later);
    EXPECT_GE(textContrast(later.editor()), 4.5);
    EXPECT_LT(later.editor().palette().color(QPalette::Base).lightness(), 128);

    form.setPalette(light);
    EXPECT_EQ(editor.palette().color(QPalette::Base), light.color(QPalette::Button));
    EXPECT_GE(textContrast(editor), 4.5);
}

} // namespace
