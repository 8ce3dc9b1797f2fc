/*
 * Turns an output template file into the ordered field list that FlattenXmlString writes out,
 * raising one kind of error when the file can't be opened or parsed or a name is unfit.
 */
#include "standins/transform/OutputTemplate.h"

#include "standins/transform/TranformOnly.h"

#include "platform/vb/Error.h"
#include "platform/xml/Document.h"

#include <QFile>
#include <QRegularExpression>

namespace PlanningPortal {

namespace {

const QString source = QStringLiteral("Quorvane.2004.PlanningPortal.TranformOnly");

[[noreturn]] void refuse(const QString& path, const QString& why)
{
    throw vb::Error(TemplateUnreadable, QStringLiteral("The output template %1 cannot be used: %2").arg(path, why),
                    source);
}

bool isOutputName(const QString& name)
{
    // The caller puts the name into a tag unescaped, so only ASCII names pass; a colon is refused,
    // as in "a:b".
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9._-]*$"));
    return pattern.match(name).hasMatch();
}

} // namespace

std::vector<OutputField> readOutputTemplate(const QString& nativePath)
{
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        refuse(nativePath, file.errorString());
    xml::Document document;
    if (!document.loadXML(QString::fromUtf8(file.readAll())))
        refuse(nativePath, document.parseError());

    std::vector<OutputField> fields;
    for (const xml::Node& node : document.documentElement().childNodes()) {
        if (node.nodeType() != xml::NodeType::Element || node.nodeName() != u"Field")
            continue;
        // A missing attribute reads as "". An empty name is refused below, but an empty source
        // passes, resolves to no node and yields an empty output element.
        OutputField field{node.getAttribute(QStringLiteral("name")), node.getAttribute(QStringLiteral("source"))};
        if (!isOutputName(field.name))
            refuse(nativePath, QStringLiteral("\"%1\" is not an element name").arg(field.name));
        fields.push_back(std::move(field));
    }
    return fields;
}

} // namespace PlanningPortal
