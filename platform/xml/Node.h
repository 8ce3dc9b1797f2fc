#pragma once
#include <QString>

#include <memory>

namespace pugi {
class xml_document;
class xml_node;
struct xml_node_struct;
} // namespace pugi

namespace xml {

class NodeList;

// The node kinds a loaded document holds, numbered as the DOM numbers them. The XML
// declaration is a processing instruction named "xml", as a DOM reports it.
enum class NodeType : int {
    Element = 1,
    Text = 3,
    CData = 4,
    ProcessingInstruction = 7,
    Comment = 8,
    Document = 9,
};

// One node of a loaded document: a handle that keeps its document alive, so a node taken from
// a document stays valid when the document is loaded again or released. A default-made node
// is Nothing: every member but isNull raises 91, as a call through an unset object variable
// does.
class Node {
public:
    Node() = default;

    bool isNull() const { return !m_node; }

    NodeType nodeType() const;
    // "#document", "#text", "#cdata-section", "#comment", the element's tag or the
    // instruction's target ("xml" for the declaration).
    QString nodeName() const;
    // An element's or a document's text: the text of every text and CDATA node below it, in
    // document order, joined. Other nodes answer their own content.
    QString text() const;
    // DOM's text put: the node's children are replaced by one text node (none when `value`
    // is empty). Raises 5 on a node that holds no children (a declaration, a comment).
    void setText(const QString& value);
    // The node written as XML, with no indentation added. A document writes each of its
    // top-level nodes followed by a carriage return and a line feed.
    QString xml() const;

    // The node's children of every kind, in document order. Text made only of white space
    // between elements is not kept when a document loads, so it is never a child.
    NodeList childNodes() const;
    // The elements below this node (not the node itself) whose tag is `tagName` exactly, in
    // document order; "*" matches every element.
    NodeList getElementsByTagName(const QString& tagName) const;
    // An element's attribute value; "" when the element has no such attribute.
    QString getAttribute(const QString& name) const;

    friend bool operator==(const Node& a, const Node& b) { return a.m_node == b.m_node; }

private:
    friend class Document;
    friend class NodeList;
    Node(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node);
    pugi::xml_node handle() const;
    pugi::xml_node live() const; // raises 91 when Nothing

    std::shared_ptr<pugi::xml_document> m_document;
    pugi::xml_node_struct* m_node = nullptr;
};

} // namespace xml
