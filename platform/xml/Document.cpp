#include "platform/xml/Document.h"

#include <pugixml.hpp>

namespace xml {

namespace {

// What a DOM keeps of a document, with no document type declaration processed and white
// space between elements dropped. Parsed as a fragment so that text outside the document
// element is kept and can be refused, not silently dropped.
constexpr unsigned parseOptions = pugi::parse_fragment | pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol
    | pugi::parse_wconv_attribute | pugi::parse_declaration | pugi::parse_pi | pugi::parse_comments
    | pugi::parse_doctype;

// Whether an element stands more than `limit` levels below `top` (its children are level 1);
// walked without recursion.
bool nestsDeeperThan(const pugi::xml_node& top, int limit)
{
    int level = 1;
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_element && level > limit)
            return true;
        if (node.first_child()) {
            node = node.first_child();
            ++level;
            continue;
        }
        while (node != top && !node.next_sibling()) {
            node = node.parent();
            --level;
        }
        if (node == top)
            break;
        node = node.next_sibling();
    }
    return false;
}

// What makes a parsed text something other than one well-formed document; "" when it is one.
QString structureFault(const pugi::xml_document& document)
{
    int elements = 0;
    bool textOutside = false;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        switch (node.type()) {
        case pugi::node_doctype: return QStringLiteral("document type declarations are not accepted");
        case pugi::node_element: ++elements; break;
        case pugi::node_pcdata:
        case pugi::node_cdata: textOutside = true; break;
        case pugi::node_declaration:
            if (node != document.first_child())
                return QStringLiteral("the XML declaration is not at the start");
            break;
        default: break;
        }
    }
    if (elements == 0)
        return QStringLiteral("no document element");
    if (elements > 1)
        return QStringLiteral("more than one document element");
    if (textOutside)
        return QStringLiteral("text outside the document element");
    if (nestsDeeperThan(document, Document::MaxDepth))
        return QStringLiteral("elements nested deeper than %1 levels").arg(Document::MaxDepth);
    return {};
}

} // namespace

Document::Document()
{
    reset();
}

void Document::reset()
{
    auto document = std::make_shared<pugi::xml_document>();
    m_root = Node(document, document->internal_object());
}

bool Document::loadXML(const QString& text)
{
    m_parseError.clear();
    auto document = std::make_shared<pugi::xml_document>();
    const QByteArray utf8 = text.toUtf8();
    if (text.contains(QChar(u'\0'))) {
        m_parseError = QStringLiteral("a null character in the text");
    } else {
        const pugi::xml_parse_result result = document->load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()),
                                                                    parseOptions, pugi::encoding_utf8);
        if (!result)
            m_parseError =
                QStringLiteral("%1 at offset %2").arg(QString::fromUtf8(result.description())).arg(result.offset);
        else
            m_parseError = structureFault(*document);
    }
    if (!m_parseError.isEmpty()) {
        reset();
        return false;
    }
    m_root = Node(document, document->internal_object());
    return true;
}

Node Document::documentElement() const
{
    for (const Node& node : childNodes()) {
        if (node.nodeType() == NodeType::Element)
            return node;
    }
    return {};
}

} // namespace xml
