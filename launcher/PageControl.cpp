/*
 * Keeps a row of checkable buttons and a stacked widget in step through one shared number: a
 * page's index in the stack is also its button's id in the group and its position in m_buttons.
 * Pages have to come in through addPage and stay in the stack, or the three drift apart. Lookups
 * by page go through indexOf, which throws for a widget that was not added.
 */
#include "launcher/PageControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <stdexcept>

PageControl::PageControl(QWidget* parent)
    : QWidget(parent),
      m_tabs(new QHBoxLayout),
      m_group(new QButtonGroup(this)),
      m_stack(new QStackedWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_tabs->setContentsMargins(0, 0, 0, 0);
    m_tabs->setSpacing(2);
    m_tabs->addStretch();
    layout->addLayout(m_tabs);
    layout->addWidget(m_stack, 1);
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idClicked, this, &PageControl::tabPressed);
}

void PageControl::addPage(QWidget* page, const QString& caption)
{
    const int index = m_stack->addWidget(page);
    auto* button = new QPushButton(caption, this);
    button->setObjectName(page->objectName() + QStringLiteral("Tab"));
    button->setCheckable(true);
    button->setFocusPolicy(Qt::TabFocus);
    m_group->addButton(button, index);
    // The count of earlier buttons is the position just before the stretch, which thus stays last.
    m_tabs->insertWidget(static_cast<int>(m_buttons.size()), button);
    m_buttons.push_back(button);
    if (index == m_stack->currentIndex())
        button->setChecked(true);
}

QWidget* PageControl::activePage() const
{
    return m_stack->currentWidget();
}

void PageControl::setActivePage(QWidget* page)
{
    const int index = indexOf(page);
    m_stack->setCurrentIndex(index);
    // setChecked does not emit idClicked, so tabPressed is not entered; the exclusive group
    // unchecks the former tab.
    m_buttons[static_cast<size_t>(index)]->setChecked(true);
}

bool PageControl::isTabVisible(QWidget* page) const
{
    // isHidden also answers correctly while the window itself is not shown, when isVisible would
    // be false.
    return !tabButton(page)->isHidden();
}

void PageControl::setTabVisible(QWidget* page, bool visible)
{
    tabButton(page)->setVisible(visible);
}

QString PageControl::tabCaption(QWidget* page) const
{
    return tabButton(page)->text();
}

void PageControl::setTabCaption(QWidget* page, const QString& caption)
{
    tabButton(page)->setText(caption);
}

QPushButton* PageControl::tabButton(QWidget* page) const
{
    return m_buttons[static_cast<size_t>(indexOf(page))];
}

int PageControl::indexOf(QWidget* page) const
{
    const int index = m_stack->indexOf(page);
    if (index < 0)
        throw std::logic_error("not a page of the page control");
    return index;
}

void PageControl::tabPressed(int index)
{
    // A click on the tab that is already checked emits idClicked too.
    if (index == m_stack->currentIndex())
        return;
    m_stack->setCurrentIndex(index);
    emit changed();
}
