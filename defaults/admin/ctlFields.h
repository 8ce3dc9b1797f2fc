#pragma once
#include <QWidget>

class QComboBox;
class QLabel;

namespace ui {
class TextBox;
}

namespace defaults {

// One condition on a field in a single row: the field's name and data type, a comparison
// operator and a lower and an upper value. The value boxes stay disabled; the control raises
// no events.
class ctlFields : public QWidget {
    Q_OBJECT
public:
    explicit ctlFields(QWidget* parent = nullptr);
    ~ctlFields() override;

    QString Expression() const;
    void setExpression(const QString& expression);
    QString LowerValue() const;
    void setLowerValue(const QString& value);
    QString UpperValue() const;
    void setUpperValue(const QString& value);
    QString FieldName() const;
    void setFieldName(const QString& name);
    QString DataType() const;
    void setDataType(const QString& type);

    // The operators the list offers, in its order.
    static const QStringList& operators();

private:
    QLabel* m_lblFieldName = nullptr;
    QLabel* m_lblDataType = nullptr;
    QComboBox* m_cboExpression = nullptr;
    ui::TextBox* m_txtLowerValue = nullptr;
    ui::TextBox* m_txtUpperValue = nullptr;
};

} // namespace defaults
