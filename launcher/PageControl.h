#pragma once
// The wizard's page control: a row of tab buttons over a stack of pages. The user changes
// the page by pressing a tab, which raises changed(); setting the active page from code does
// not count as a change and raises nothing.
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;

class PageControl : public QWidget {
    Q_OBJECT

public:
    explicit PageControl(QWidget* parent = nullptr);

    // Adds the page (which keeps its object name) with a tab of the caption.
    void addPage(QWidget* page, const QString& caption);

    QWidget* activePage() const;
    void setActivePage(QWidget* page);

    bool isTabVisible(QWidget* page) const;
    void setTabVisible(QWidget* page, bool visible);
    QString tabCaption(QWidget* page) const;
    void setTabCaption(QWidget* page, const QString& caption);
    // The tab button of the page, named after it with "Tab" appended.
    QPushButton* tabButton(QWidget* page) const;

signals:
    void changed();

private:
    int indexOf(QWidget* page) const;
    void tabPressed(int index);

    QHBoxLayout* m_tabs;
    QButtonGroup* m_group;
    QStackedWidget* m_stack;
    std::vector<QPushButton*> m_buttons;
};
