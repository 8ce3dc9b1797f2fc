/*
 * Parses the received text once, in the constructor, and keeps the document element's child
 * elements as a list that later reads and edits go through. The list never changes afterwards, so
 * a position from FieldIndex stays good for SetFieldValue. The first edit switches XmlText from
 * the received text to the parsed document.
 */
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace zuduzuru {

namespace {
constexpr int32_t SubscriptOutOfRange = 9;
}

ZuduZuruDocument::ZuduZuruDocument(QString documentType, QString xmlText)
    : m_type(std::move(documentType)),
      m_receivedText(std::move(xmlText))
{
    // Returning here leaves the list empty: lookups miss, SetFieldValue raises for any position,
    // and XmlText keeps to the received text.
    if (!m_dom.loadXML(m_receivedText))
        return;
    // Text and comments between elements take no number: in <a>x<b/>y<c/></a>, b is 0 and c is 1.
    for (const xml::Node& child : m_dom.documentElement().childNodes()) {
        if (child.nodeType() == xml::NodeType::Element)
            m_fields.push_back(child);
    }
}

QString ZuduZuruDocument::XmlText() const
{
    return m_changed ? m_dom.xml() : m_receivedText;
}

int32_t ZuduZuruDocument::FieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].nodeName().compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

QString ZuduZuruDocument::FieldValue(const QString& name) const
{
    const int32_t at = FieldIndex(name);
    // The miss is tested before the cast, which would turn -1 into a huge index.
    return at < 0 ? QString() : m_fields[static_cast<size_t>(at)].text();
}

void ZuduZuruDocument::SetFieldValue(int32_t position, const QString& value)
{
    // With three fields, 0 to 2 pass; -1 and 3 raise before anything changes.
    if (position < 0 || static_cast<size_t>(position) >= m_fields.size())
        throw vb::Error(SubscriptOutOfRange, {}, QStringLiteral("ZuduZuruDocument.SetFieldValue"));
    // The stored nodes must share m_dom's tree, since XmlText writes out m_dom.
    m_fields[static_cast<size_t>(position)].setText(value);
    m_changed = true;
}

const com::MemberTable& ZuduZuruDocument::members() const
{
    // Built on the first call and shared by all documents, so the handlers capture nothing and get
    // their object as `d`.
    static const com::MemberTable table =
        com::Members<ZuduZuruDocument>()
            .method("SetFieldValue", {{"Position"}, {"Value"}},
                    [](ZuduZuruDocument& d, com::Args a) { d.SetFieldValue(vb::CLng(a[0]), vb::CStr(a[1])); })
            .get("DocumentType", [](ZuduZuruDocument& d, com::Args) { return d.DocumentType(); })
            .method("FieldIndex", {{"Name"}},
                    [](ZuduZuruDocument& d, com::Args a) { return d.FieldIndex(vb::CStr(a[0])); })
            .method("FieldValue", {{"Name"}},
                    [](ZuduZuruDocument& d, com::Args a) { return d.FieldValue(vb::CStr(a[0])); })
            .get("XmlText", [](ZuduZuruDocument& d, com::Args) { return d.XmlText(); })
            .get("ElementCount", [](ZuduZuruDocument& d, com::Args) { return d.ElementCount(); });
    return table;
}

} // namespace zuduzuru
