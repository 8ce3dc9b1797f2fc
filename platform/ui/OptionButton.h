#pragma once
#include "platform/ui/FocusEvents.h"

#include <QRadioButton>

namespace ui {

// VB's option button. Value True selects it and clears every other option button of the same
// container (the same parent widget), nested containers being groups of their own. Click runs
// each time Value becomes True, whether the user clicked or code set it, and never for an
// option that is already selected; code may also clear the selected option, leaving none.
// Failures of a handler of the user's click are routed; from code they reach the caller.
class OptionButton : public QRadioButton {
    Q_OBJECT
public:
    // index: the button's Index in a control array, -1 when it is in none.
    explicit OptionButton(const QString& name, QWidget* parent = nullptr, int index = -1);

    int Index() const { return m_index; }

    bool Value() const { return isChecked(); }
    void setValue(bool value);

signals:
    void Click();
    void GotFocus();
    void LostFocus();

protected:
    // A user's click selects the option; it never clears it.
    void nextCheckState() override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // The arrow keys move to the next or previous option of the container that the user can
    // reach (shown and enabled), wrapping around, and select it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString procedure(const char* event) const;
    QList<OptionButton*> group() const;

    FocusTracker m_focus;

    int m_index;
};

} // namespace ui
