#pragma once
#include "platform/xml/Node.h"
#include "platform/xml/NodeList.h"

#include <QString>

namespace xml {

// An XML document, what the listener made with "Microsoft.XMLDOM". It starts empty; loadXML
// replaces its content. Nodes taken from an earlier content keep that content alive.
//
// Documents come from outside, so they are read safely: a document type declaration is
// refused (no DTD is read, no entity is declared, nothing is fetched), so entity references
// are never expanded beyond the five predefined ones and character references. White-space
// text between elements is dropped, as a DOM that does not preserve white space drops it.
// Elements nested deeper than MaxDepth levels are refused too: nothing the system receives
// nests that deep, and such a document only costs stack and time further on.
class Document {
public:
    // How deep elements may nest: the document element is level 1.
    static constexpr int MaxDepth = 256;

    Document();

    // Loads `text` (its encoding declaration is ignored: the text is already decoded). False,
    // with the reason in parseError(), when the text is not a well-formed document; the
    // document is then empty (no nodes, empty xml and text).
    bool loadXML(const QString& text);
    const QString& parseError() const { return m_parseError; }

    // The document node, from which everything else is reached.
    const Node& node() const { return m_root; }

    // The document's own members, as the document node answers them.
    NodeList childNodes() const { return m_root.childNodes(); }
    NodeList getElementsByTagName(const QString& tagName) const { return m_root.getElementsByTagName(tagName); }
    QString xml() const { return m_root.xml(); }
    QString text() const { return m_root.text(); }
    // The single top-level element; Nothing when the document is empty.
    Node documentElement() const;

private:
    void reset();

    Node m_root;
    QString m_parseError;
};

} // namespace xml
