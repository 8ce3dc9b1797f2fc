#pragma once
#include "platform/ui/FocusEvents.h"

#include <QCheckBox>

namespace ui {

// VB's check box. Value is vbUnchecked, vbChecked or vbGrayed (0, 1, 2); any other value raises
// 380 and changes nothing. Click runs each time Value changes, whether the user clicked or
// code set it. A user's click checks an unchecked or grayed box and unchecks a checked one;
// only code can gray it. Failures of a handler of the user's click are routed; from code they
// reach the caller.
class CheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit CheckBox(const QString& name, QWidget* parent = nullptr);

    int Value() const;
    void setValue(int value);

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString procedure(const char* event) const;

    FocusTracker m_focus;
};

} // namespace ui
