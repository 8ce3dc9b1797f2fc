#pragma once
#include <QTabBar>

namespace ui {

// A tab strip: tabs with a key, a caption and a tool tip, by 1-based index or key.
// Click is raised whenever the selected tab changes, by the user or from code.
class TabStrip : public QTabBar {
    Q_OBJECT
public:
    explicit TabStrip(const QString& name, QWidget* parent = nullptr);

    // Tabs.Add: a duplicate key raises 35602. Returns the new tab's index.
    int addTab(const QString& key, const QString& caption, const QString& toolTip = {});
    int tabCount() const { return count(); }
    // The 1-based index of the tab with the key; 35601 when missing.
    int tabIndex(const QString& key) const;
    QString tabKey(int index) const;
    QString tabCaption(int index) const;

    int selectedIndex() const { return currentIndex() + 1; }
    void setSelectedIndex(int index);
    QString selectedCaption() const { return tabText(currentIndex()); }
    QString selectedKey() const { return tabData(currentIndex()).toString(); }

signals:
    void Click();

private:
    void checkIndex(int index) const;
};

} // namespace ui
