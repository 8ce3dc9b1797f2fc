/*
 * Lays out one row for restricting a field: its name and data type in framed labels, an operator
 * box and two boxes for the lower and upper values. The controls themselves hold the state: each
 * property reads or writes the text of its control, with no separate copy and no checking. Qt's
 * parent ownership deletes the controls together with the row.
 */
#include "defaults/admin/ctlFields.h"

#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/TextBox.h"

#include <QComboBox>
#include <QLabel>

namespace defaults {

namespace {

// Shared by the operator list and the starting text, so that the two cannot differ.
const QString noRestriction = QStringLiteral("No Restriction");

QLabel* framedLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    return label;
}

ui::TextBox* greyBox(const QString& name, QWidget* parent)
{
    auto* box = new ui::TextBox(name, parent);
    // The value boxes start disabled, in keeping with the starting choice of no restriction, which
    // needs no value. Text can still be set from code.
    box->setEnabled(false);
    ui::greyField(*box);
    return box;
}

} // namespace

const QStringList& ctlFields::operators()
{
    static const QStringList list{
        QStringLiteral("<"),       QStringLiteral("<="), QStringLiteral("<>"),      QStringLiteral("="),
        QStringLiteral(">"),       QStringLiteral(">="), QStringLiteral("Between"), QStringLiteral("Is Not Null"),
        QStringLiteral("Is Null"), noRestriction};
    return list;
}

// Positions and sizes are in twips, with a gap of 60 between neighbours: the name ends at 2400 and
// the type starts at 2460, ends at 3660, and the operator starts at 3720. The upper value ends at
// 8340, so the width of 8400 leaves the same gap at the right. A changed width means moving every
// control after it.
ctlFields::ctlFields(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlFields"));
    m_lblFieldName = framedLabel(QStringLiteral("lblFieldName"), this);
    ui::place(*m_lblFieldName, 0, 0, 2400, 315);
    m_lblDataType = framedLabel(QStringLiteral("lblDataType"), this);
    ui::place(*m_lblDataType, 2460, 0, 1200, 315);
    m_cboExpression = new QComboBox(this);
    m_cboExpression->setObjectName(QStringLiteral("cboExpression"));
    // Being editable lets the box show text that is not among its items; a fixed list would ignore
    // such text when set from code.
    m_cboExpression->setEditable(true);
    // Text set from code is shown as typed, never added to the list.
    m_cboExpression->setInsertPolicy(QComboBox::NoInsert);
    m_cboExpression->addItems(operators());
    // Adding items to an empty box selects the first, so without this line a new row would start
    // with the < operator.
    m_cboExpression->setCurrentText(noRestriction);
    ui::place(*m_cboExpression, 3720, 0, 1500, 315);
    m_txtLowerValue = greyBox(QStringLiteral("txtLowerValue"), this);
    ui::place(*m_txtLowerValue, 5280, 0, 1500, 315);
    m_txtUpperValue = greyBox(QStringLiteral("txtUpperValue"), this);
    ui::place(*m_txtUpperValue, 6840, 0, 1500, 315);
    resize(ui::pixelsFromTwips(8400), ui::pixelsFromTwips(315));
}

ctlFields::~ctlFields() = default;

QString ctlFields::Expression() const
{
    return m_cboExpression->currentText();
}

void ctlFields::setExpression(const QString& expression)
{
    // The text is taken as given: an expression outside the operator list is shown and read back
    // unchanged.
    m_cboExpression->setCurrentText(expression);
}

QString ctlFields::LowerValue() const
{
    return m_txtLowerValue->Text();
}

void ctlFields::setLowerValue(const QString& value)
{
    m_txtLowerValue->setText(value);
}

QString ctlFields::UpperValue() const
{
    return m_txtUpperValue->Text();
}

void ctlFields::setUpperValue(const QString& value)
{
    m_txtUpperValue->setText(value);
}

QString ctlFields::FieldName() const
{
    return m_lblFieldName->text();
}

void ctlFields::setFieldName(const QString& name)
{
    m_lblFieldName->setText(name);
}

QString ctlFields::DataType() const
{
    return m_lblDataType->text();
}

void ctlFields::setDataType(const QString& type)
{
    m_lblDataType->setText(type);
}

} // namespace defaults
