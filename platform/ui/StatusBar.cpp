/*
 * Files each panel in a list for lookup by position and in a key index for lookup by key, with
 * addPanel() as the one place that fills both.
 */
#include "platform/ui/StatusBar.h"

namespace ui {

Panel::Panel(const QString& key, QWidget* parent) : QLabel(parent), m_key(key)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

StatusBar::StatusBar(const QString& name, QWidget* parent) : QStatusBar(parent)
{
    setObjectName(name);
    setSizeGripEnabled(false);
}

Panel* StatusBar::addPanel(const QString& key, const QString& text)
{
    // Checked before the panel is made, so a duplicate key leaves the bar unchanged.
    if (m_keys.find(key))
        throw vb::Error(errKeyNotUnique);
    auto* p = new Panel(key, this);
    p->setText(text);
    m_keys.insert(key, p);
    m_panels.append(p);
    addWidget(p, 1);
    return p;
}

Panel* StatusBar::panel(int index) const
{
    // Index 1 reads slot 0, and panelCount() is the last valid index.
    if (index < 1 || index > panelCount())
        throw vb::Error(errIndexOutOfBounds);
    return m_panels.at(index - 1);
}

Panel* StatusBar::panel(const QString& key) const
{
    return m_keys.get(key);
}

} // namespace ui
