#pragma once
#include <QComboBox>

#include <memory>

namespace ado {
class Recordset;
}

namespace ui {

inline constexpr int dbcDropdownCombo = 0;
inline constexpr int dbcDropdownList = 2;

// A combo box filled from a recordset: each record shows its ListField and stands for its
// BoundColumn value (the ListField's own when no bound column is set). BoundText selects the
// entry with a given bound value; Text is what the box shows. Values are compared without
// case, as the keys they come from are. Filling reads the recordset from its first record and
// leaves it there.
class DataCombo : public QComboBox {
    Q_OBJECT
public:
    explicit DataCombo(const QString& name, QWidget* parent = nullptr);

    // Binding fills the list. A ListField or BoundColumn the recordset lacks raises 3265.
    void setRowSource(const std::shared_ptr<ado::Recordset>& recordset);
    std::shared_ptr<ado::Recordset> RowSource() const { return m_recordset; }
    QString ListField() const { return m_listField; }
    void setListField(const QString& field);
    QString BoundColumn() const { return m_boundColumn; }
    void setBoundColumn(const QString& field);
    // Reads the list again from the recordset, keeping the shown entry when it is still there.
    void ReFill();

    // dbcDropdownCombo (text may be typed) or dbcDropdownList (only entries of the list).
    int Style() const { return isEditable() ? dbcDropdownCombo : dbcDropdownList; }
    void setStyle(int style);

    // The bound value of the entry shown, or an empty text when the text matches no entry.
    QString BoundText() const;
    // Shows the entry with that bound value; with none, nothing is selected and Text is empty.
    void setBoundText(const QString& value);
    QString Text() const { return currentText(); }
    // Shows the text, selecting the entry that has it. A list-only box shows nothing for a
    // text it does not list.
    void setText(const QString& text);
    // The bound value of the 0-based entry.
    QString boundValue(int index) const;

signals:
    // The user chose an entry (never for a selection made from code).
    void Click();
    // The shown text changed, by the user or from code.
    void Change();

private:
    void fill();
    void checkField(const QString& field) const;
    int findListText(const QString& text) const;
    int findBoundValue(const QString& value) const;

    std::shared_ptr<ado::Recordset> m_recordset;
    QString m_listField;
    QString m_boundColumn;
};

} // namespace ui
