/*
 * Plays a drag by sending events straight to the viewports, without Qt's own drag loop.
 * dragNodeToItem takes the data from the tree and calls dropOnItem, which turns the row into a
 * point for dropAt. sendEvent returns only after delivery, so dropAt can read each event's
 * acceptance at once and stop at the first refusal.
 */
#include "platform/ui/DragDrop.h"

#include "platform/ui/ListView.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <memory>

namespace ui {

namespace {

void pressMouse(QWidget* viewport, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

} // namespace

bool dropAt(ListView& target, double xTwips, double yTwips, const QMimeData& data, Qt::KeyboardModifiers modifiers)
{
    QWidget* viewport = target.viewport();
    // The given point counts from the list's corner, while the events need one relative to the
    // viewport, which may start further in.
    const QPoint at = viewport->mapFrom(&target, pixelsFromTwips(xTwips, yTwips));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;

    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, actions, &data, Qt::LeftButton, modifiers);
    QApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}

bool dropOnItem(ListView& target, ListItem& row, const QMimeData& data, Qt::KeyboardModifiers modifiers)
{
    // Scrolling comes first because visualItemRect depends on the scroll position; a row out of
    // view would give a point outside the viewport.
    target.scrollToItem(&row);
    const QPoint at = target.viewport()->mapTo(&target, target.visualItemRect(&row).center());
    return dropAt(target, twipsFromPixels(at.x()), twipsFromPixels(at.y()), data, modifiers);
}

bool dragNodeToItem(TreeView& source, Node& node, ListView& target, ListItem& row, Qt::KeyboardModifiers modifiers)
{
    source.scrollToItem(&node);
    const QPoint at = source.visualItemRect(&node).center();
    pressMouse(source.viewport(), at);
    // A real drag swallows the release, so the tree sees no click.
    std::unique_ptr<QMimeData> data(source.dragData());
    // With nothing to drag, the target receives no events at all.
    if (!data)
        return false;
    return dropOnItem(target, row, *data, modifiers);
}

} // namespace ui
