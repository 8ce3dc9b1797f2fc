#include "platform/ui/OptionButton.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/FocusEvents.h"

namespace ui {

OptionButton::OptionButton(const QString& name, QWidget* parent, int index) : QRadioButton(parent), m_index(index)
{
    setObjectName(name);
    // Qt's own exclusivity spans nested containers and refuses to clear the selected button;
    // setValue keeps one selected option per container instead.
    setAutoExclusive(false);
}

void OptionButton::setValue(bool value)
{
    if (value == isChecked())
        return;
    if (value) {
        if (QWidget* container = parentWidget()) {
            const auto siblings = container->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
            for (OptionButton* sibling : siblings) {
                if (sibling != this)
                    sibling->setChecked(false);
            }
        }
    }
    setChecked(value);
    if (value)
        emit Click();
}

void OptionButton::nextCheckState()
{
    guarded(procedure("Click"), [this] { setValue(true); });
}

QString OptionButton::procedure(const char* event) const
{
    return objectName() + QLatin1Char('_') + QLatin1String(event);
}

void OptionButton::focusInEvent(QFocusEvent* event)
{
    QRadioButton::focusInEvent(event);
    if (m_focus.gotFocus(*event))
        guarded(procedure("GotFocus"), [this] { emit GotFocus(); });
}

void OptionButton::focusOutEvent(QFocusEvent* event)
{
    QRadioButton::focusOutEvent(event);
    if (m_focus.lostFocus(*event))
        guarded(procedure("LostFocus"), [this] { emit LostFocus(); });
}

} // namespace ui
