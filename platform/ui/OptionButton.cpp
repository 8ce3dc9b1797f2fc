/*
 * Keeps one option selected per parent widget, in place of Qt's own exclusivity. Clicks, arrow
 * keys and code all end in setValue, which clears the siblings, checks this button and then raises
 * Click. User actions wrap that call in guarded; code calls it directly.
 */
#include "platform/ui/OptionButton.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/FocusEvents.h"

#include <QKeyEvent>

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
        for (OptionButton* sibling : group()) {
            if (sibling != this)
                sibling->setChecked(false);
        }
    }
    setChecked(value);
    // Raised last, so a handler already sees the siblings cleared and this option selected.
    if (value)
        emit Click();
}

QList<OptionButton*> OptionButton::group() const
{
    if (QWidget* container = parentWidget())
        return container->findChildren<OptionButton*>(Qt::FindDirectChildrenOnly);
    return {const_cast<OptionButton*>(this)};
}

void OptionButton::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Right: step = 1; break;
    case Qt::Key_Up:
    case Qt::Key_Left: step = -1; break;
    default: QRadioButton::keyPressEvent(event); return;
    }
    const QList<OptionButton*> options = group();
    const auto count = options.size();
    const auto at = options.indexOf(this);
    for (qsizetype n = 1; n < count; ++n) {
        // Adding count keeps the index from going negative: from option 0 of 3, stepping back
        // gives -1, then 2. Hidden or disabled options are passed over, and n stops short of
        // coming back to this button.
        OptionButton* next = options[((at + step * n) % count + count) % count];
        if (next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            guarded(next->procedure("Click"), [next] { next->setValue(true); });
            break;
        }
    }
    event->accept();
}

void OptionButton::nextCheckState()
{
    // Replaces Qt's toggling: on a selected option setValue(true) returns early, so a second click
    // neither clears it nor raises Click.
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
