/*
 * Keeps a combo box's entries as a copy of a recordset's records, each with its shown text and the
 * text of its bound value. A change of source, list field or bound column leads to ReFill, which
 * has fill read the records and then looks for the old text again. Selections from code go through
 * the two find methods, which give the first match or -1. Events are emitted inside guarded, under
 * the box's name plus the event's.
 */
#include "platform/ui/data/DataCombo.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ErrorRouting.h"
#include "platform/ui/data/BoundValue.h"

#include <QSignalBlocker>

namespace ui {

namespace {
// addItem stores its second argument under this role, and boundValue reads it back from there.
constexpr int boundRole = Qt::UserRole;
}

DataCombo::DataCombo(const QString& name, QWidget* parent) : QComboBox(parent)
{
    setObjectName(name);
    setStyle(dbcDropdownCombo);
    // activated follows a choice by the user, not setCurrentIndex, so selections made by code
    // raise no Click.
    connect(this, &QComboBox::activated, this,
            [this](int) { guarded(objectName() + QStringLiteral("_Click"), [this] { emit Click(); }); });
    connect(this, &QComboBox::currentTextChanged, this,
            [this](const QString&) { guarded(objectName() + QStringLiteral("_Change"), [this] { emit Change(); }); });
}

void DataCombo::setStyle(int style)
{
    setEditable(style != dbcDropdownList);
    // Typed text never becomes an entry: the list is the recordset's.
    setInsertPolicy(QComboBox::NoInsert);
}

void DataCombo::setRowSource(const std::shared_ptr<ado::Recordset>& recordset)
{
    m_recordset = recordset;
    ReFill();
}

void DataCombo::setListField(const QString& field)
{
    checkField(field);
    m_listField = field;
    if (m_recordset)
        ReFill();
}

void DataCombo::setBoundColumn(const QString& field)
{
    checkField(field);
    m_boundColumn = field;
    if (m_recordset)
        ReFill();
}

// A refused field leaves the box as it was.
void DataCombo::checkField(const QString& field) const
{
    // Called just for the error a missing field raises. Without an open recordset nothing can be
    // looked up yet, and fill makes the check later.
    if (m_recordset && m_recordset->State() == ado::adStateOpen && !field.isEmpty())
        m_recordset->Fields(field);
}

void DataCombo::ReFill()
{
    // Taken before fill, because clearing the list and adding entries changes the current one.
    const QString shown = currentText();
    {
        const QSignalBlocker quiet(this);
        fill();
        const int again = findListText(shown);
        setCurrentIndex(again);
        if (again < 0 && isEditable())
            setEditText(shown);
    }
    // Signals were blocked above, so a single Change is sent if the text ended up different. When
    // "Smith" has left the records, a list-only box goes empty and sends Change; an editable box
    // keeps "Smith" and sends none.
    if (currentText() != shown)
        guarded(objectName() + QStringLiteral("_Change"), [this] { emit Change(); });
}

void DataCombo::fill()
{
    clear();
    if (!m_recordset || m_listField.isEmpty())
        return;
    if (m_recordset->State() != ado::adStateOpen)
        ado::raise(ado::Raiser::Recordset, ado::err::ObjectClosed);
    const QString bound = m_boundColumn.isEmpty() ? m_listField : m_boundColumn;
    m_recordset->Fields(m_listField); // 3265 before anything is read
    m_recordset->Fields(bound);
    m_recordset->MoveFirst();
    while (!m_recordset->Eof()) {
        addItem(displayText(m_recordset->Fields(m_listField).Value()), displayText(m_recordset->Fields(bound).Value()));
        m_recordset->MoveNext();
    }
    m_recordset->MoveFirst();
}

int DataCombo::findListText(const QString& text) const
{
    for (int i = 0; i < count(); ++i)
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataCombo::findBoundValue(const QString& value) const
{
    for (int i = 0; i < count(); ++i)
        if (boundValue(i).compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DataCombo::boundValue(int index) const
{
    // An index of -1 or past the end has no data and gives an empty text.
    return itemData(index, boundRole).toString();
}

QString DataCombo::BoundText() const
{
    const int i = findListText(currentText());
    return i < 0 ? QString() : boundValue(i);
}

void DataCombo::setBoundText(const QString& value)
{
    const int i = findBoundValue(value);
    setCurrentIndex(i);
    if (i < 0 && isEditable())
        setEditText(QString());
}

void DataCombo::setText(const QString& text)
{
    const int i = findListText(text);
    setCurrentIndex(i);
    // Index -1 empties the box, so a text that matches no entry has to be put in afterwards.
    if (i < 0 && isEditable())
        setEditText(text);
}

} // namespace ui
