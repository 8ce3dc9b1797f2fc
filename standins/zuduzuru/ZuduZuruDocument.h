#pragma once
#include "platform/com/Object.h"
#include "platform/xml/Document.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace zuduzuru {

// The document interface that listeners call the six operations on.
inline constexpr const char* DocumentInterfaceId = "{7B70F6C2-0179-4BDC-8331-5351E5C1C67C}";

// One received document: a type name and an XML text whose fields are the child elements of
// the document element, in document order, numbered from 0 and named without regard to case.
// It is a local copy, so a listener may keep it after the event that brought it.
//
// A text that is not well-formed XML still makes a document: it has no fields, and XmlText
// answers the text as received, so the listener can show what arrived.
class ZuduZuruDocument : public com::Object {
public:
    ZuduZuruDocument(QString documentType, QString xmlText);

    QString DocumentType() const { return m_type; }
    // The text as received until a field is set, then the document written anew.
    QString XmlText() const;
    int32_t ElementCount() const { return static_cast<int32_t>(m_fields.size()); }
    // The position of the first field named `name`; -1 when there is none.
    int32_t FieldIndex(const QString& name) const;
    // The text of the first field named `name`; "" when there is none.
    QString FieldValue(const QString& name) const;
    // Replaces the text of the field at `position`; raises 9 (subscript out of range) for a
    // position that holds no field.
    void SetFieldValue(int32_t position, const QString& value);

    const com::MemberTable& members() const override;
    QString typeName() const override { return QStringLiteral("ZuduZuruDocument"); }

private:
    QString m_type;
    QString m_receivedText;
    xml::Document m_dom;
    std::vector<xml::Node> m_fields;
    bool m_changed = false;
};

} // namespace zuduzuru
