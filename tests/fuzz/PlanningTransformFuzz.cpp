// The planning transform without an output template: the input is the submission. When the
// transform answers, its answer loads, and holds one value per leaf name (the first of equal
// names without case), in order, with the leaf's text.
#include "FuzzSupport.h"

#include "standins/transform/TranformOnly.h"

#include "platform/vb/Error.h"
#include "platform/xml/Document.h"

#include <QStringList>

using namespace quorvane::fuzz;

namespace {

bool hasChildElements(const xml::Node& element)
{
    for (const xml::Node& child : element.childNodes()) {
        if (child.nodeType() == xml::NodeType::Element)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString submission = text(bytes(data, size));
    QString answer;
    try {
        answer = PlanningPortal::TranformOnly().FlattenXmlString(submission, QString(), QString());
    } catch (const vb::Error&) {
        return 0; // not a document, or a leaf that cannot be written
    }
    xml::Document input;
    require(input.loadXML(submission), "the transform answers only a document that loads");
    xml::Document output;
    require(output.loadXML(answer), "the transform's answer loads");

    // The leaves, first of each name without case; the names and texts the answer must hold.
    QStringList names;
    QStringList texts;
    for (const xml::Node& element : input.documentElement().getElementsByTagName(QStringLiteral("*"))) {
        if (hasChildElements(element))
            continue;
        const QString name = element.nodeName().mid(element.nodeName().indexOf(u':') + 1);
        if (names.contains(name, Qt::CaseInsensitive))
            continue;
        names << name;
        texts << element.text();
    }
    const xml::NodeList values = output.documentElement().childNodes();
    require(values.length() == names.size(), "one value per leaf name");
    for (int i = 0; i < values.length(); ++i) {
        require(values.item(i).nodeName() == names[i], "each value is written under its leaf's name");
        require(values.item(i).text() == texts[i], "each value keeps its leaf's text");
    }
    return 0;
}
