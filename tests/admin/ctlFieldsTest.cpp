// The field condition row: its starting state, its text properties and its operator list.
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/ui/UiTest.h"

#include "defaults/admin/ctlFields.h"

#include "platform/ui/TextBox.h"

#include <QComboBox>

namespace {

using defaults::ctlFields;

class ctlFieldsTest : public quorvane::test::UiTest {
public:
    // Reads the combo afresh on each call, so that a test can check the list again after it has
    // set an operator.
    static QStringList listed(const ctlFields& control)
    {
        auto* combo = find<QComboBox>(control, QStringLiteral("cboExpression"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }
};

// Content and order are both compared. The order is that of the character codes: < before = before
// >, and the signs before the words. An operator added to the control has to be added here too.
const QStringList operatorList{"<", "<=", "<>", "=", ">", ">=", "Between", "Is Not Null", "Is Null", "No Restriction"};

TEST_F(ctlFieldsTest, ANewRowHasNoRestrictionEmptyValuesAndDisabledValueBoxes)
{
    ctlFields control;
    EXPECT_EQ(control.Expression(), QStringLiteral("No Restriction"));
    EXPECT_EQ(control.LowerValue(), QString());
    EXPECT_EQ(control.UpperValue(), QString());
    EXPECT_EQ(control.FieldName(), QString());
    EXPECT_EQ(control.DataType(), QString());
    EXPECT_EQ(listed(control), operatorList);
    // With No Restriction there is nothing to compare against, so neither value can be typed.
    EXPECT_FALSE(find<ui::TextBox>(control, QStringLiteral("txtLowerValue"))->isEnabled());
    EXPECT_FALSE(find<ui::TextBox>(control, QStringLiteral("txtUpperValue"))->isEnabled());
}

TEST_F(ctlFieldsTest, PropertiesReadBackWhatWasSetAndTheOperatorListKeepsItsOrder)
{
    ctlFields control;
    // The three values lie at different places in the list, and each must show in the combo as
    // well as in the property.
    for (const QString& op : {QStringLiteral("Between"), QStringLiteral("<"), QStringLiteral("Is Null")}) {
        control.setExpression(op);
        EXPECT_EQ(control.Expression(), op);
        EXPECT_EQ(find<QComboBox>(control, QStringLiteral("cboExpression"))->currentText(), op);
    }
    // A text not in the list is shown as it is and never joins the list.
    control.setExpression(QStringLiteral("Like"));
    EXPECT_EQ(control.Expression(), QStringLiteral("Like"));
    EXPECT_EQ(listed(control), operatorList);

    // The values are text whatever the data type says: 10 and 20 come back as the strings that
    // went in, even with the type set to Numeric.
    control.setLowerValue(QStringLiteral("10"));
    control.setUpperValue(QStringLiteral("20"));
    control.setFieldName(QStringLiteral("RefNo"));
    control.setDataType(QStringLiteral("Numeric"));
    EXPECT_EQ(control.LowerValue(), QStringLiteral("10"));
    EXPECT_EQ(control.UpperValue(), QStringLiteral("20"));
    EXPECT_EQ(control.FieldName(), QStringLiteral("RefNo"));
    EXPECT_EQ(control.DataType(), QStringLiteral("Numeric"));
    // Setting values never enables their boxes.
    EXPECT_FALSE(find<ui::TextBox>(control, QStringLiteral("txtLowerValue"))->isEnabled());
}

} // namespace
