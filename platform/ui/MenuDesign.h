#pragma once
#include <QMenuBar>
#include <QWidget>

#include <span>

namespace ui {

// One row of a form's menu design. A row with no menu is a menu of the bar; the rows after it
// are its commands, each named so the form finds it by name.
struct MenuEntry {
    const char* menu;
    const char* name;
    const char* caption;
};

// Makes the menu bar of `form` from its design, named `barName`, in the table's order.
inline QMenuBar* buildMenuBar(QWidget& form, const char* barName, std::span<const MenuEntry> design)
{
    auto* bar = new QMenuBar(&form);
    bar->setObjectName(QString::fromUtf8(barName));
    QMenu* menu = nullptr;
    for (const MenuEntry& entry : design) {
        if (!entry.menu || !menu) {
            menu = bar->addMenu(QString::fromUtf8(entry.caption));
            menu->setObjectName(QString::fromUtf8(entry.name));
        } else {
            menu->addAction(QString::fromUtf8(entry.caption))->setObjectName(QString::fromUtf8(entry.name));
        }
    }
    return bar;
}

} // namespace ui
