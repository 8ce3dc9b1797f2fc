#pragma once
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace ui {
class Node;
class TreeView;
} // namespace ui

namespace listener {

// What document registration knows of the record-type tree it last left, so that what did not
// change since is neither built nor walked again: the catalogue the tree was built from, the
// nodes that show the current type's picture while every other node shows picture 0, the
// nodes of the record type and of the key last looked for, and the node registration selected. The knowledge holds only
// while nothing but registration's own changes reached the tree (the tree counts every change of its nodes, their
// pictures, expansion and selection): anything else, the user's click included, makes it
// unknown, and the tree is then built or walked whole, as it always was.
class RecordTypeTree {
public:
    // Whether the tree is as registration left it, built whole from the catalogue numbered
    // `generation`.
    bool holds(const ui::TreeView& tree, uint64_t generation) const;
    // The tree was just built whole from the catalogue `generation`; its nodes show no picture.
    void built(const ui::TreeView& tree, uint64_t generation);
    // Runs one of registration's own changes of the tree that keeps its nodes and their texts:
    // what was known before is known after, but the pictures unless `picturesKept`.
    void change(const ui::TreeView& tree, bool picturesKept, const std::function<void()>& change);
    // Every node shows picture 0 but the `marked` ones, which show `picture`. With the pictures
    // known only the nodes whose picture changes are set; else every node is.
    void mark(ui::TreeView& tree, const std::vector<ui::Node*>& marked, int picture);
    // The nodes without children whose text is `recordType` in any case, in tree order.
    std::vector<ui::Node*> nodesOf(ui::TreeView& tree, const QString& recordType);
    // The node keyed `key` (in any case), or null.
    ui::Node* find(const ui::TreeView& tree, const QString& key);
    // Makes `node` the current and only selected node, unless registration left it so.
    void select(ui::TreeView& tree, ui::Node* node);
    // The node registration made the current and only selected one, while nothing else changed
    // the tree since; null when that is not known.
    ui::Node* selected(const ui::TreeView& tree) const;

private:
    bool unchanged(const ui::TreeView& tree) const;
    void forget();
    void leave(const ui::TreeView& tree);

    const ui::TreeView* m_tree = nullptr;
    // The tree's count of changes when registration left it.
    uint64_t m_seen = 0;
    bool m_built = false;
    uint64_t m_generation = 0;
    // Every node shows picture 0 but m_marked, which show m_picture.
    bool m_picturesKnown = false;
    std::vector<ui::Node*> m_marked;
    int m_picture = 0;
    bool m_typeKnown = false;
    QString m_type;
    std::vector<ui::Node*> m_typeNodes;
    // The node of the key last looked for.
    bool m_keyKnown = false;
    QString m_key;
    ui::Node* m_keyNode = nullptr;
    // The current and only selected node, when registration made it so.
    ui::Node* m_selected = nullptr;
};

} // namespace listener
