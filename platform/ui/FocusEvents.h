#pragma once
#include <QFocusEvent>

namespace ui {

// Turns a control's focus events into VB's GotFocus and LostFocus: focus moving between
// controls, the first control of a form that is shown included. A window losing and regaining
// activation, or a menu popping up, leaves the focus where it was as far as the form is
// concerned, so it raises neither.
class FocusTracker {
public:
    // True when the event is a GotFocus.
    bool gotFocus(const QFocusEvent&)
    {
        if (m_hasFocus)
            return false;
        m_hasFocus = true;
        return true;
    }

    // True when the event is a LostFocus.
    bool lostFocus(const QFocusEvent& event)
    {
        if (event.reason() == Qt::ActiveWindowFocusReason || event.reason() == Qt::PopupFocusReason)
            return false;
        const bool had = m_hasFocus;
        m_hasFocus = false;
        return had;
    }

private:
    bool m_hasFocus = false;
};

} // namespace ui
