// The XML document layer, as a received document meets it: text NUL value. The text is loaded;
// when it loads, the first field (the document element's first child element, else the
// document element) is given the value as its text, the way registration writes a reference
// back. What the document then writes must load again with the same text everywhere.
#include "FuzzSupport.h"

#include "platform/xml/Document.h"

#include <QStringList>

using namespace quorvane::fuzz;

namespace {

xml::Node firstField(const xml::Document& document)
{
    const xml::Node top = document.documentElement();
    for (const xml::Node& child : top.childNodes()) {
        if (child.nodeType() == xml::NodeType::Element)
            return child;
    }
    return top;
}

// The text of every element in document order: what a reader of the document sees.
QStringList elementTexts(const xml::Document& document)
{
    QStringList texts;
    for (const xml::Node& element : document.getElementsByTagName(QStringLiteral("*")))
        texts << element.text();
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto part = parts(bytes(data, size), 2);
    xml::Document document;
    if (!document.loadXML(text(part[0]))) {
        require(document.documentElement().isNull(), "a refused text leaves the document empty");
        return 0;
    }
    // A document holds no NUL, and text made only of blanks between elements is no node: the
    // value is a text a field can keep.
    QString value = text(part[1]);
    value.remove(QChar(u'\0'));
    value.prepend(u'v');
    firstField(document).setText(value);
    require(firstField(document).text() == value, "a field holds the text it was given");

    const QString written = document.xml();
    xml::Document again;
    require(again.loadXML(written), "what a document writes loads again");
    require(elementTexts(again) == elementTexts(document), "what a document writes reads back with the same text");
    return 0;
}
