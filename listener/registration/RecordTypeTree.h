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
// nodes that show the current type's picture while every other node shows picture 0, and the
// nodes of the record type last looked for. The knowledge holds only while nothing but
// registration's own changes reached the tree (the tree counts every change of its nodes, their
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
};

} // namespace listener
