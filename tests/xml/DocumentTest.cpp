// The XML document layer: what the listener reads of a received document, and how outside
// text that is not a plain well-formed document is refused.
#include "platform/xml/Document.h"

#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using quorvane::test::errorOf;
using namespace Qt::StringLiterals;

QStringList namesOf(const xml::NodeList& nodes)
{
    QStringList names;
    for (const xml::Node& node : nodes)
        names << node.nodeName();
    return names;
}

TEST(XmlDocument, TheDeclarationIsTopLevelNodeZero)
{
    xml::Document withDeclaration;
    ASSERT_TRUE(withDeclaration.loadXML(
        u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!-- sent -->\n<Root><A>1</A></Root>"_s));
    EXPECT_EQ(namesOf(withDeclaration.childNodes()), (QStringList{u"xml"_s, u"#comment"_s, u"Root"_s}));
    EXPECT_EQ(withDeclaration.childNodes().item(0).nodeType(), xml::NodeType::ProcessingInstruction);
    EXPECT_TRUE(withDeclaration.childNodes().item(0).childNodes().length() == 0);
    EXPECT_EQ(withDeclaration.documentElement().nodeName(), u"Root"_s);

    // Without a declaration the document element is node 0 and there is no node 1.
    xml::Document bare;
    ASSERT_TRUE(bare.loadXML(u"<Root><A>1</A></Root>"_s));
    EXPECT_EQ(bare.childNodes().item(0).nodeName(), u"Root"_s);
    EXPECT_TRUE(bare.childNodes().item(1).isNull());
    EXPECT_EQ(errorOf([&] { bare.childNodes().item(1).childNodes(); }), 91);
    EXPECT_EQ(bare.node().nodeName(), u"#document"_s);
}

TEST(XmlDocument, WhiteSpaceBetweenElementsIsNoNodeButTextKeepsItsOwnSpaces)
{
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(
        u"<?xml version=\"1.0\"?>\r\n<Root>\r\n  <A> a b </A>\n\t<B/>\n  <C><![CDATA[<c>]]></C>\n</Root>\r\n"_s));
    const xml::Node root = doc.childNodes().item(1);
    EXPECT_EQ(namesOf(root.childNodes()), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    EXPECT_EQ(root.childNodes().item(0).text(), u" a b "_s);
    EXPECT_EQ(root.childNodes().item(1).text(), u""_s);
    EXPECT_EQ(root.childNodes().item(1).childNodes().length(), 0);
    EXPECT_EQ(namesOf(root.childNodes().item(2).childNodes()), QStringList{u"#cdata-section"_s});
    EXPECT_EQ(doc.text(), u" a b <c>"_s);
}

TEST(XmlDocument, TextJoinsTheTextBelowANodeAndNothingElse)
{
    const struct {
        QString xml;
        QString text;
    } cases[] = {
        {u"<R><A>x</A><B><C>y</C>z</B></R>"_s, u"xyz"_s},
        {u"<?xml version=\"1.0\"?><R><A/><B></B></R>"_s, u""_s}, // parses, yet holds no text
        {u"<R><!-- note --><?pi data?><A>&lt;&amp;&#65;</A></R>"_s, u"<&A"_s},
        {u"<R>caf\u00e9 \u20ac</R>"_s, u"caf\u00e9 \u20ac"_s},
    };
    for (const auto& c : cases) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(c.xml)) << c.xml.toStdString() << ": " << doc.parseError().toStdString();
        EXPECT_EQ(doc.text(), c.text) << c.xml.toStdString();
        EXPECT_EQ(doc.documentElement().text(), c.text) << c.xml.toStdString();
    }
}

TEST(XmlDocument, XmlOfAnElementLoadsAsADocumentOfItsOwn)
{
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(
        u"<?xml version=\"1.0\"?>\n<Out>\n  <Planning_Applications a=\"1 &amp; 2\">\n    <X>a &lt; b</X>\n  </Planning_Applications>\n</Out>"_s));
    EXPECT_EQ(doc.xml(),
              u"<?xml version=\"1.0\"?>\r\n<Out><Planning_Applications a=\"1 &amp; 2\"><X>a &lt; b</X>"
              u"</Planning_Applications></Out>\r\n"_s);

    const xml::Node first = doc.getElementsByTagName(u"Planning_Applications"_s).item(0);
    EXPECT_EQ(first.xml(), u"<Planning_Applications a=\"1 &amp; 2\"><X>a &lt; b</X></Planning_Applications>"_s);
    ASSERT_TRUE(doc.loadXML(first.xml()));
    EXPECT_EQ(doc.childNodes().item(0).nodeName(), u"Planning_Applications"_s);
    EXPECT_EQ(doc.childNodes().item(0).getAttribute(u"a"_s), u"1 & 2"_s);
    EXPECT_EQ(doc.childNodes().item(0).childNodes().item(0).text(), u"a < b"_s);
    // The node taken before the second load still reads the first content.
    EXPECT_EQ(first.text(), u"a < b"_s);
}

TEST(XmlDocument, ElementsByTagNameAreFoundInDocumentOrderWithExactCase)
{
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<R><T id=\"1\"><T id=\"2\"/></T><t id=\"3\"/><S><T id=\"4\"/></S></R>"_s));
    QStringList ids;
    for (const xml::Node& node : doc.getElementsByTagName(u"T"_s))
        ids << node.getAttribute(u"id"_s);
    EXPECT_EQ(ids, (QStringList{u"1"_s, u"2"_s, u"4"_s}));
    EXPECT_EQ(doc.getElementsByTagName(u"*"_s).length(), 6);
    // The first of none is Nothing: using it raises 91, as an unset object variable does.
    const xml::Node none = doc.getElementsByTagName(u"Planning_Applications"_s).item(0);
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(errorOf([&] { none.xml(); }), 91);
}

TEST(XmlDocument, SettingTextReplacesTheChildrenAndShowsInXml)
{
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<R><APPNO/><SubID>old<i>er</i></SubID></R>"_s));
    const xml::NodeList fields = doc.documentElement().childNodes();
    fields.item(0).setText(u"PP/04 & <1>"_s);
    fields.item(1).setText(u""_s);
    EXPECT_EQ(doc.documentElement().xml(), u"<R><APPNO>PP/04 &amp; &lt;1&gt;</APPNO><SubID/></R>"_s);
    EXPECT_EQ(fields.item(0).text(), u"PP/04 & <1>"_s);
}

TEST(XmlDocument, TextThatIsNotOneWellFormedDocumentLeavesTheDocumentEmpty)
{
    const QString refused[] = {
        u""_s,
        u"not xml"_s,
        u"<a>"_s,
        u"<a></b>"_s,
        u"<a/><b/>"_s,
        u"text<a/>"_s,
        u"<a/>tail"_s,
        u"<a x=1/>"_s,
        u"<a>\u0000</a>"_s,
        u"<!-- only a comment -->"_s,
        u"<!DOCTYPE a><a/>"_s,
        u"<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a>&ext;</a>"_s,
        u"<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"http://example.invalid/x\">]><a>&e;</a>"_s,
    };
    for (const QString& text : refused) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(u"<old>kept?</old>"_s));
        EXPECT_FALSE(doc.loadXML(text)) << text.toStdString();
        EXPECT_FALSE(doc.parseError().isEmpty()) << text.toStdString();
        EXPECT_EQ(doc.childNodes().length(), 0) << text.toStdString();
        EXPECT_EQ(doc.xml(), u""_s) << text.toStdString();
        EXPECT_EQ(doc.text(), u""_s) << text.toStdString();
        EXPECT_TRUE(doc.documentElement().isNull()) << text.toStdString();
    }
}

TEST(XmlDocument, EntitiesAreNeverExpanded)
{
    // The classic exponential entity document: refused without reading its declarations.
    QString laughs = u"<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n"_s;
    for (int i = 1; i <= 9; ++i)
        laughs += u" <!ENTITY lol%1 \"%2\">\n"_s.arg(i).arg(
            QString(u"&lol%1;"_s.arg(i == 1 ? QString() : QString::number(i - 1))).repeated(10));
    laughs += u"]>\n<lolz>&lol9;</lolz>"_s;
    xml::Document doc;
    EXPECT_FALSE(doc.loadXML(laughs));
    EXPECT_TRUE(doc.parseError().contains(u"document type"_s)) << doc.parseError().toStdString();
    EXPECT_EQ(doc.xml().size(), 0);

    // Without declarations only the predefined entities and character references are read;
    // any other reference stays the text it was.
    ASSERT_TRUE(doc.loadXML(u"<a>&lol9;&amp;&#x41;</a>"_s));
    EXPECT_EQ(doc.text(), u"&lol9;&A"_s);
}

// A document nested deeper than the stated limit is refused as it loads (a deep one once crashed
// the listener when a field's text was replaced); one at the limit is read, walked and changed.
TEST(XmlDocument, DocumentsNestedDeeperThanTheLimitAreRefused)
{
    const auto nested = [](int depth) {
        return u"<R><SubID>"_s + u"<e>"_s.repeated(depth - 2) + u"x"_s + u"</e>"_s.repeated(depth - 2)
            + u"</SubID><Ref>r</Ref></R>"_s;
    };
    for (const int depth : {xml::Document::MaxDepth + 1, 200000}) {
        xml::Document doc;
        EXPECT_FALSE(doc.loadXML(nested(depth))) << depth;
        EXPECT_EQ(doc.parseError(), u"elements nested deeper than 256 levels"_s) << depth;
        EXPECT_TRUE(doc.documentElement().isNull());
    }

    // At the limit, and with the deepest level beside a shallow one.
    for (const QString& text : {nested(xml::Document::MaxDepth), u"<a><b/></a>"_s, u"<a>t<!-- c --></a>"_s}) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(text)) << doc.parseError().toStdString();
    }
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(nested(xml::Document::MaxDepth)));
    EXPECT_EQ(doc.text(), u"xr"_s);
    EXPECT_EQ(doc.getElementsByTagName(u"e"_s).length(), xml::Document::MaxDepth - 2);
    EXPECT_EQ(doc.documentElement().xml(), nested(xml::Document::MaxDepth));
    // Replacing the text of the deep field frees the whole subtree below it.
    xml::Node subId = doc.documentElement().childNodes().item(0);
    subId.setText(u"PP/04/0001"_s);
    EXPECT_EQ(doc.documentElement().xml(), u"<R><SubID>PP/04/0001</SubID><Ref>r</Ref></R>"_s);
    EXPECT_EQ(doc.getElementsByTagName(u"e"_s).length(), 0);
}

// Text of white space alone is written as references, so it reads back as itself instead of
// being dropped as the blanks between elements are.
TEST(XmlDocument, WrittenTextOfWhiteSpaceAloneIsKept)
{
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<R><A>&#32;</A><B>&#10;&#9;</B><C>x</C><D> y </D></R>"_s));
    doc.documentElement().childNodes().item(2).setText(u"  "_s);
    const QString written = doc.xml();
    EXPECT_EQ(written, u"<R><A>&#32;</A><B>&#10;&#9;</B><C>&#32;&#32;</C><D> y </D></R>\r\n"_s);

    xml::Document again;
    ASSERT_TRUE(again.loadXML(written)) << again.parseError().toStdString();
    const xml::NodeList fields = again.documentElement().childNodes();
    EXPECT_EQ(fields.item(0).text(), u" "_s);
    EXPECT_EQ(fields.item(1).text(), u"\n\t"_s);
    EXPECT_EQ(fields.item(2).text(), u"  "_s);
    EXPECT_EQ(fields.item(3).text(), u" y "_s);
}

// A carriage return in text is written as a reference, so the text reads back as it was;
// comments and CDATA sections, where a reference means nothing, keep theirs as they stand.
TEST(XmlDocument, WrittenTextKeepsItsCarriageReturns)
{
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(u"<R a=\"1&#13;2\"><A>line&#13;</A><B>x&#13;&#10;y</B><C>&#13;</C><!--c--></R>"_s));
    const xml::Node root = doc.documentElement();
    EXPECT_EQ(root.childNodes().item(0).text(), u"line\r"_s);
    root.childNodes().item(2).setText(u"set\r\rby code\r"_s);
    const QString written = doc.xml();
    EXPECT_EQ(written,
              u"<R a=\"1&#13;2\"><A>line&#13;</A><B>x&#13;\ny</B><C>set&#13;&#13;by code&#13;</C><!--c--></R>\r\n"_s);

    xml::Document again;
    ASSERT_TRUE(again.loadXML(written)) << again.parseError().toStdString();
    const xml::NodeList fields = again.documentElement().childNodes();
    EXPECT_EQ(fields.item(0).text(), u"line\r"_s);
    EXPECT_EQ(fields.item(1).text(), u"x\r\ny"_s);
    EXPECT_EQ(fields.item(2).text(), u"set\r\rby code\r"_s);
    EXPECT_EQ(again.documentElement().getAttribute(u"a"_s), u"1\r2"_s);

    // A CDATA section given a CR by code keeps it raw: inside one a reference would be text.
    ASSERT_TRUE(doc.loadXML(u"<R><![CDATA[a]]><!--x--></R>"_s));
    doc.documentElement().childNodes().item(0).setText(u"b\rc"_s);
    EXPECT_EQ(doc.documentElement().xml(), u"<R><![CDATA[b\rc]]><!--x--></R>"_s);
}

} // namespace
