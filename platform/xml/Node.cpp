#include "platform/xml/Node.h"

#include "platform/vb/Error.h"
#include "platform/xml/NodeList.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <utility>

namespace xml {

namespace {

constexpr int32_t ObjectNotSet = 91;
constexpr int32_t InvalidCall = 5;

QString textOf(const pugi::char_t* value)
{
    return QString::fromUtf8(value);
}

struct StringWriter final : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

// Text that a reader would not read back as written is given as character references, in one
// pass over the printed markup:
// - a carriage return would be read as a line feed (or, ending a line, as nothing). Markup as
//   printed holds a raw CR only in text and inside comments, CDATA sections and instructions,
//   where a reference means nothing and the CR stays as it is; attribute values are printed
//   with their CRs as references already.
// - text of white space alone between two tags is dropped by a reader (this layer's own loading
//   among them). Printed raw, such a run only ever comes from a text node.
std::string withTextAsReferences(const std::string& printed)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const bool carriageReturn = printed.find('\r') != std::string::npos;
    const bool blankAfterTag = printed.find(">\n") != std::string::npos || printed.find("> ") != std::string::npos
        || printed.find(">\t") != std::string::npos;
    if (!carriageReturn && !blankAfterTag)
        return printed;
    // Openers of what a reference means nothing in, with what closes each.
    static constexpr std::pair<std::string_view, std::string_view> verbatim[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    const std::string_view text(printed);
    std::string out;
    out.reserve(printed.size() + 16);
    size_t at = 0;
    while (at < text.size()) {
        bool skipped = false;
        for (const auto& [open, close] : verbatim) {
            if (text[at] == '<' && text.substr(at, open.size()) == open) {
                const size_t end = text.find(close, at + open.size());
                const size_t stop = end == std::string_view::npos ? text.size() : end + close.size();
                out.append(text.substr(at, stop - at));
                at = stop;
                skipped = true;
                break;
            }
        }
        if (!skipped) {
            out += text[at] == '\r' ? std::string_view("&#13;") : text.substr(at, 1);
            ++at;
        }
        if (out.empty() || out.back() != '>')
            continue;
        size_t end = at;
        while (end < text.size() && blank(text[end]))
            ++end;
        if (end == at || end == text.size() || text[end] != '<')
            continue;
        for (; at < end; ++at)
            out += "&#" + std::to_string(static_cast<int>(text[at])) + ';';
    }
    return out;
}

QString printed(const pugi::xml_node& node)
{
    StringWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return QString::fromStdString(withTextAsReferences(writer.out));
}

// Removes every child of `node` and what lies below them, deepest first, without recursion
// (removing a child that has children of its own recurses as deep as they nest).
void removeChildren(pugi::xml_node node)
{
    pugi::xml_node at = node;
    while (true) {
        if (at.first_child()) {
            at = at.first_child();
            continue;
        }
        if (at == node)
            return;
        pugi::xml_node parent = at.parent();
        parent.remove_child(at);
        at = parent;
    }
}

bool isTextLike(pugi::xml_node_type type)
{
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

// Depth first in document order, without recursion: documents come from outside and may
// nest deeper than a stack allows.
template <class Visit>
void forEachDescendant(const pugi::xml_node& top, Visit visit)
{
    pugi::xml_node node = top.first_child();
    while (node) {
        visit(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != top && !node.next_sibling())
            node = node.parent();
        if (node == top)
            break;
        node = node.next_sibling();
    }
}

void appendDescendantText(const pugi::xml_node& top, QString& out)
{
    forEachDescendant(top, [&](const pugi::xml_node& node) {
        if (isTextLike(node.type()))
            out += textOf(node.value());
    });
}

// The declaration's content as it stands between "<?xml " and "?>".
QString declarationText(const pugi::xml_node& node)
{
    QString out;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (!out.isEmpty())
            out += u' ';
        out += QStringLiteral("%1=\"%2\"").arg(textOf(attribute.name()), textOf(attribute.value()));
    }
    return out;
}

} // namespace

Node::Node(std::shared_ptr<pugi::xml_document> document, pugi::xml_node_struct* node)
    : m_document(std::move(document)),
      m_node(node)
{
}

pugi::xml_node Node::handle() const
{
    return pugi::xml_node(m_node);
}

pugi::xml_node Node::live() const
{
    if (!m_node)
        throw vb::Error(ObjectNotSet);
    return handle();
}

NodeType Node::nodeType() const
{
    switch (live().type()) {
    case pugi::node_document: return NodeType::Document;
    case pugi::node_element: return NodeType::Element;
    case pugi::node_pcdata: return NodeType::Text;
    case pugi::node_cdata: return NodeType::CData;
    case pugi::node_comment: return NodeType::Comment;
    default: return NodeType::ProcessingInstruction; // instructions and the declaration
    }
}

QString Node::nodeName() const
{
    const pugi::xml_node node = live();
    switch (node.type()) {
    case pugi::node_document: return QStringLiteral("#document");
    case pugi::node_pcdata: return QStringLiteral("#text");
    case pugi::node_cdata: return QStringLiteral("#cdata-section");
    case pugi::node_comment: return QStringLiteral("#comment");
    case pugi::node_declaration: return QStringLiteral("xml");
    default: return textOf(node.name());
    }
}

QString Node::text() const
{
    const pugi::xml_node node = live();
    switch (node.type()) {
    case pugi::node_document:
    case pugi::node_element: {
        QString out;
        appendDescendantText(node, out);
        return out;
    }
    case pugi::node_declaration: return declarationText(node);
    default: return textOf(node.value());
    }
}

void Node::setText(const QString& value)
{
    pugi::xml_node node = live();
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
        node.set_value(value.toUtf8().constData());
        return;
    }
    if (node.type() != pugi::node_element)
        throw vb::Error(InvalidCall);
    removeChildren(node);
    if (!value.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(value.toUtf8().constData());
}

QString Node::xml() const
{
    const pugi::xml_node node = live();
    if (node.type() != pugi::node_document)
        return printed(node);
    QString out;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        out += printed(child) + QStringLiteral("\r\n");
    return out;
}

NodeList Node::childNodes() const
{
    std::vector<Node> nodes;
    for (pugi::xml_node child = live().first_child(); child; child = child.next_sibling())
        nodes.push_back(Node(m_document, child.internal_object()));
    return NodeList(std::move(nodes));
}

NodeList Node::getElementsByTagName(const QString& tagName) const
{
    const pugi::xml_node top = live();
    const std::string wanted = tagName.toStdString();
    const bool any = wanted == "*";
    std::vector<Node> nodes;
    forEachDescendant(top, [&](const pugi::xml_node& node) {
        if (node.type() == pugi::node_element && (any || wanted == node.name()))
            nodes.push_back(Node(m_document, node.internal_object()));
    });
    return NodeList(std::move(nodes));
}

QString Node::getAttribute(const QString& name) const
{
    return textOf(live().attribute(name.toUtf8().constData()).value());
}

Node NodeList::item(int index) const
{
    return index >= 0 && index < length() ? m_nodes[static_cast<size_t>(index)] : Node();
}

} // namespace xml
