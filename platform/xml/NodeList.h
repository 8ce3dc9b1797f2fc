#pragma once
#include "platform/xml/Node.h"

#include <vector>

namespace xml {

// A list of nodes taken when it is asked for (a snapshot, not a live list).
class NodeList {
public:
    NodeList() = default;
    explicit NodeList(std::vector<Node> nodes) : m_nodes(std::move(nodes)) { }

    int length() const { return static_cast<int>(m_nodes.size()); }
    // The node at `index`, counted from 0; Nothing outside the list, as a DOM answers.
    Node item(int index) const;

    auto begin() const { return m_nodes.begin(); }
    auto end() const { return m_nodes.end(); }

private:
    std::vector<Node> m_nodes;
};

} // namespace xml
