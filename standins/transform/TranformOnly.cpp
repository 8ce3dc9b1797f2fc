#include "standins/transform/TranformOnly.h"

#include "standins/transform/OutputTemplate.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/win32/Paths.h"
#include "platform/xml/Document.h"

#include <QFileInfo>

#include <algorithm>

#include <vector>

namespace PlanningPortal {

namespace {

const QString errorSource = QStringLiteral("Quorvane.2004.PlanningPortal.TranformOnly");

// An element's name without its namespace prefix.
QString localName(const xml::Node& element)
{
    const QString name = element.nodeName();
    return name.mid(name.indexOf(u':') + 1);
}

bool hasChildElements(const xml::Node& element)
{
    for (const xml::Node& child : element.childNodes()) {
        if (child.nodeType() == xml::NodeType::Element)
            return true;
    }
    return false;
}

// The element that `path` leads to from `top`: at each step the first child element whose
// name, with or without its prefix, equals the step without regard to case.
xml::Node resolve(const xml::Node& top, const QString& path)
{
    xml::Node at = top;
    for (const QString& step : path.split(u'/', Qt::SkipEmptyParts)) {
        xml::Node next;
        for (const xml::Node& child : at.childNodes()) {
            if (child.nodeType() == xml::NodeType::Element
                && (child.nodeName().compare(step, Qt::CaseInsensitive) == 0
                    || localName(child).compare(step, Qt::CaseInsensitive) == 0)) {
                next = child;
                break;
            }
        }
        if (next.isNull())
            return {};
        at = next;
    }
    return at == top ? xml::Node() : at;
}

// Every leaf element below the document element, first of equal names winning.
std::vector<std::pair<QString, QString>> leafValues(const xml::Node& top)
{
    std::vector<std::pair<QString, QString>> values;
    for (const xml::Node& element : top.getElementsByTagName(QStringLiteral("*"))) {
        if (hasChildElements(element))
            continue;
        const QString name = localName(element);
        const bool seen = std::any_of(values.begin(), values.end(), [&](const auto& value) {
            return value.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!seen)
            values.emplace_back(name, element.text());
    }
    return values;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QString TranformOnly::FlattenXmlString(const QString& xml, const QString& /*rulesPath*/,
                                       const QString& outputTemplatePath) const
{
    xml::Document input;
    if (!input.loadXML(xml))
        throw vb::Error(InputNotXml, QStringLiteral("The submission is not well-formed XML: %1").arg(input.parseError()),
                        errorSource);
    const xml::Node top = input.documentElement();

    std::vector<std::pair<QString, QString>> values;
    const QString templatePath = QString::fromStdString(win32::nativePath(outputTemplatePath.toStdString()));
    if (!outputTemplatePath.isEmpty() && !templatePath.isEmpty() && QFileInfo::exists(templatePath)) {
        for (const OutputField& field : readOutputTemplate(templatePath)) {
            const xml::Node found = resolve(top, field.source);
            values.emplace_back(field.name, found.isNull() ? QString() : found.text());
        }
    } else {
        values = leafValues(top);
    }

    QString out = QStringLiteral("<?xml version=\"1.0\"?><Planning_Applications>");
    for (const auto& [name, value] : values)
        out += QStringLiteral("<%1>%2</%1>").arg(name, escaped(value));
    out += QStringLiteral("</Planning_Applications>");
    return out;
}

const com::MemberTable& TranformOnly::members() const
{
    static const com::MemberTable table = com::Members<TranformOnly>().method(
        "FlattenXmlString", {{"XmlString"}, {"RulesPath"}, {"OutputTemplatePath"}},
        [](TranformOnly& t, com::Args a) { return t.FlattenXmlString(vb::CStr(a[0]), vb::CStr(a[1]), vb::CStr(a[2])); });
    return table;
}

} // namespace PlanningPortal
