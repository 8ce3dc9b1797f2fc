#include "standins/transform/TranformOnly.h"

#include "standins/transform/OutputTemplate.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/win32/Paths.h"
#include "platform/xml/Document.h"

#include <QFileInfo>
#include <QSet>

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

// Whether `name` can be written as an element's local name: a letter or "_", then letters,
// digits, marks, ".", "-" and "_"; no ":".
bool isLocalName(const QString& name)
{
    if (name.isEmpty() || !(name.front().isLetter() || name.front() == u'_'))
        return false;
    return std::all_of(name.begin() + 1, name.end(), [](QChar c) {
        return c.isLetterOrNumber() || c.isMark() || c == u'.' || c == u'-' || c == u'_';
    });
}

// Every leaf element below the document element, first of equal names winning. Names are
// kept in a hash by their case-folded form, which is how names compare without case.
std::vector<std::pair<QString, QString>> leafValues(const xml::Node& top)
{
    std::vector<std::pair<QString, QString>> values;
    QSet<QString> seen;
    for (const xml::Node& element : top.getElementsByTagName(QStringLiteral("*"))) {
        if (hasChildElements(element))
            continue;
        const QString name = localName(element);
        if (!isLocalName(name))
            throw vb::Error(InputNotXml,
                            QStringLiteral("The submission's element <%1> has no local name that can be written as an "
                                           "element")
                                .arg(element.nodeName()),
                            errorSource);
        if (!seen.contains(name.toCaseFolded())) {
            seen.insert(name.toCaseFolded());
            values.emplace_back(name, element.text());
        }
    }
    return values;
}

// Text as element content: markup characters as entities, and a carriage return as a
// reference, as a parser would otherwise read it as a line feed. A value of white space alone
// goes wholly as references, as a reader drops content that is only white space.
QString escaped(const QString& text)
{
    QString out = text.toHtmlEscaped().replace(u'\r', QStringLiteral("&#13;"));
    if (!text.isEmpty() && text.trimmed().isEmpty()) {
        out.replace(u'\n', QStringLiteral("&#10;"));
        out.replace(u'\t', QStringLiteral("&#9;"));
        out.replace(u' ', QStringLiteral("&#32;"));
    }
    return out;
}

} // namespace

QString TranformOnly::FlattenXmlString(const QString& xml, const QString& /*rulesPath*/,
                                       const QString& outputTemplatePath) const
{
    xml::Document input;
    if (!input.loadXML(xml))
        throw vb::Error(InputNotXml,
                        QStringLiteral("The submission is not well-formed XML: %1").arg(input.parseError()),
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
        "FlattenXmlString", {{"XmlString"}, {"RulesPath"}, {"OutputTemplatePath"}}, [](TranformOnly& t, com::Args a) {
            return t.FlattenXmlString(vb::CStr(a[0]), vb::CStr(a[1]), vb::CStr(a[2]));
        });
    return table;
}

} // namespace PlanningPortal
