/*
 * Puts keyed tabs with 1-based indexes on top of QTabBar, which counts from 0. A tab's key is kept
 * in its tab data, so it travels with the tab, and finding one means scanning the tabs. Indexes
 * handed out gain 1; those taken in pass checkIndex() and then lose 1.
 */
#include "platform/ui/TabStrip.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/KeyIndex.h"

namespace ui {

TabStrip::TabStrip(const QString& name, QWidget* parent) : QTabBar(parent)
{
    setObjectName(name);
    connect(this, &QTabBar::currentChanged, this,
            [this](int) { guarded(objectName() + QStringLiteral("_Click"), [this] { emit Click(); }); });
}

int TabStrip::addTab(const QString& key, const QString& caption, const QString& toolTip)
{
    // An empty key skips the scan, so several tabs may go without one. Case is ignored: "Main" and
    // "MAIN" clash.
    for (int i = 0; !key.isEmpty() && i < count(); ++i) {
        if (tabData(i).toString().compare(key, Qt::CaseInsensitive) == 0)
            throw vb::Error(errKeyNotUnique);
    }
    const int i = QTabBar::addTab(caption);
    setTabData(i, key);
    setTabToolTip(i, toolTip);
    return i + 1;
}

int TabStrip::tabIndex(const QString& key) const
{
    // An empty key ends in the error even when tabs without a key exist.
    for (int i = 0; !key.isEmpty() && i < count(); ++i) {
        if (tabData(i).toString().compare(key, Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    throw vb::Error(errElementNotFound);
}

void TabStrip::checkIndex(int index) const
{
    if (index < 1 || index > count())
        throw vb::Error(errIndexOutOfBounds);
}

QString TabStrip::tabKey(int index) const
{
    checkIndex(index);
    return tabData(index - 1).toString();
}

QString TabStrip::tabCaption(int index) const
{
    checkIndex(index);
    return tabText(index - 1);
}

void TabStrip::setSelectedIndex(int index)
{
    checkIndex(index);
    setCurrentIndex(index - 1);
}

} // namespace ui
