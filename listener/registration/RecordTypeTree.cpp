/*
 * Caches what was learned from walking the record-type tree, and reuses it while the tree's change
 * count equals the one stored by leave. Methods that work on the tree compare the count first and
 * forget everything on a mismatch; after their own changes they call leave, which takes the new
 * count as the known state. The cached node pointers are therefore used only while the count shows
 * the tree unchanged.
 */
#include "listener/registration/RecordTypeTree.h"

#include "platform/ui/Node.h"
#include "platform/ui/TreeView.h"

#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace listener {

namespace {

bool holdsNode(const std::vector<ui::Node*>& nodes, const ui::Node* node)
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

} // namespace

bool RecordTypeTree::unchanged(const ui::TreeView& tree) const
{
    // Both must match, since two trees could have equal counts; before the first leave the null
    // pointer matches no tree.
    return m_tree == &tree && tree.changes() == m_seen;
}

void RecordTypeTree::forget()
{
    m_built = false;
    m_generation = 0;
    m_picturesKnown = false;
    m_marked.clear();
    m_typeKnown = false;
    m_type.clear();
    m_typeNodes.clear();
    m_keyKnown = false;
    m_key.clear();
    m_keyNode = nullptr;
    m_selected = nullptr;
}

void RecordTypeTree::leave(const ui::TreeView& tree)
{
    m_tree = &tree;
    m_seen = tree.changes();
}

bool RecordTypeTree::holds(const ui::TreeView& tree, uint64_t generation) const
{
    return unchanged(tree) && m_built && m_generation == generation;
}

void RecordTypeTree::built(const ui::TreeView& tree, uint64_t generation)
{
    // Drops node pointers from the previous build. The pictures stay unknown, so the next mark
    // sets every node.
    forget();
    m_built = true;
    m_generation = generation;
    leave(tree);
}

void RecordTypeTree::change(const ui::TreeView& tree, bool picturesKept, const std::function<void()>& change)
{
    if (!unchanged(tree))
        forget();
    const bool picturesKnown = m_picturesKnown && picturesKept;
    // Unknown should the change fail part-way; the selection is not known after it.
    m_picturesKnown = false;
    m_selected = nullptr;
    // If this throws, leave is not reached: the old count stays, and any counted change makes the
    // next call forget.
    change();
    m_picturesKnown = picturesKnown;
    leave(tree);
}

void RecordTypeTree::mark(ui::TreeView& tree, const std::vector<ui::Node*>& marked, int picture)
{
    if (!unchanged(tree))
        forget();
    const bool known = m_picturesKnown;
    m_picturesKnown = false;
    // Going from A, B to B, C with the same picture clears A, sets C and leaves B alone; with
    // another picture B is set too.
    if (known) {
        for (ui::Node* node : m_marked) {
            if (!holdsNode(marked, node))
                node->setImage(0);
        }
        for (ui::Node* node : marked) {
            if (m_picture != picture || !holdsNode(m_marked, node))
                node->setImage(picture);
        }
    } else {
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            auto* node = static_cast<ui::Node*>(*it);
            node->setImage(holdsNode(marked, node) ? picture : 0);
        }
    }
    m_marked = marked;
    m_picture = picture;
    m_picturesKnown = true;
    leave(tree);
}

std::vector<ui::Node*> RecordTypeTree::nodesOf(ui::TreeView& tree, const QString& recordType)
{
    if (!unchanged(tree))
        forget();
    // Compared exactly although the walk ignores case: another spelling only costs a new walk.
    if (m_typeKnown && m_type == recordType)
        return m_typeNodes;
    m_typeKnown = false;
    m_typeNodes.clear();
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        auto* node = static_cast<ui::Node*>(*it);
        if (node->Children() == 0 && node->Text().compare(recordType, Qt::CaseInsensitive) == 0)
            m_typeNodes.push_back(node);
    }
    m_type = recordType;
    m_typeKnown = true;
    leave(tree);
    return m_typeNodes;
}

ui::Node* RecordTypeTree::find(const ui::TreeView& tree, const QString& key)
{
    if (!unchanged(tree))
        forget();
    if (m_keyKnown && m_key == key)
        return m_keyNode;
    m_keyKnown = false;
    m_keyNode = tree.find(key);
    // A null result is kept as well, so a missing key is not searched for twice.
    m_key = key;
    m_keyKnown = true;
    leave(tree);
    return m_keyNode;
}

void RecordTypeTree::select(ui::TreeView& tree, ui::Node* node)
{
    if (!unchanged(tree))
        forget();
    // Still current and the only one selected: selecting it again changes nothing.
    if (node && m_selected == node)
        return;
    const bool picturesKnown = m_picturesKnown;
    m_picturesKnown = false;
    m_selected = nullptr;
    tree.setSelectedItem(node);
    m_picturesKnown = picturesKnown;
    // Remembered only if the tree really ended up with this node current and alone selected;
    // otherwise the next select runs in full.
    if (node && tree.currentItem() == node && node->isSelected() && tree.selectedItems().size() == 1)
        m_selected = node;
    leave(tree);
}

ui::Node* RecordTypeTree::selected(const ui::TreeView& tree) const
{
    return unchanged(tree) ? m_selected : nullptr;
}

} // namespace listener
