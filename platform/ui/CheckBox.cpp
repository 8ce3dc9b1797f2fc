/*
 * Clicks by the user and assignments from code both end in setValue, which stores the state and
 * emits Click; nextCheckState adds the error guard that setValue itself lacks.
 */
#include "platform/ui/CheckBox.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/FocusEvents.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"

namespace ui {

CheckBox::CheckBox(const QString& name, QWidget* parent) : QCheckBox(parent)
{
    setObjectName(name);
}

int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

void CheckBox::setValue(int value)
{
    if (value < vbUnchecked || value > vbGrayed)
        throw vb::Error(380); // invalid property value
    if (value == Value())
        return;
    // The state is stored before Click runs, so a handler reads the new Value, and one that throws
    // leaves it in place.
    setCheckState(value == vbChecked ? Qt::Checked : value == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    emit Click();
}

void CheckBox::nextCheckState()
{
    // Qt turns tristate on once a box is set to PartiallyChecked, and its own nextCheckState would
    // then cycle through gray.
    guarded(procedure("Click"), [this] { setValue(Value() == vbChecked ? vbUnchecked : vbChecked); });
}

QString CheckBox::procedure(const char* event) const
{
    return objectName() + QLatin1Char('_') + QLatin1String(event);
}

void CheckBox::focusInEvent(QFocusEvent* event)
{
    QCheckBox::focusInEvent(event);
    if (m_focus.gotFocus(*event))
        guarded(procedure("GotFocus"), [this] { emit GotFocus(); });
}

void CheckBox::focusOutEvent(QFocusEvent* event)
{
    QCheckBox::focusOutEvent(event);
    if (m_focus.lostFocus(*event))
        guarded(procedure("LostFocus"), [this] { emit LostFocus(); });
}

} // namespace ui
