// The planning transform as its callers reach it: created by name from the test's own store,
// called late-bound, and driven from outside through comcall.
#include "ZuduZuruTestSupport.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/qt/RunProgram.h"

#include "platform/com/CreateObject.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/vb/Conversions.h"
#include "platform/win32/Paths.h"
#include "platform/xml/Document.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using vb::Variant;

const QString progId = u"Quorvane.2004.PlanningPortal.TranformOnly"_s;
// Where the listener keeps its rules: below the template store, here C:\Templates.
const QString rulesFolder = u"C:\\Templates\\Planning Portal Rules"_s;
const QString rulesDatabase = rulesFolder + u"\\PlanningPortalRules.mdb"_s;
const QString outputTemplate = rulesFolder + u"\\OutputTemplate.xml"_s;

using Values = std::vector<std::pair<QString, QString>>;

class TranformOnlyTest : public quorvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        com::registerLibrary(QStringLiteral(TRANSFORM_LIBRARY));
        transform = Variant(com::CreateObject(progId));
    }

    Variant flatten(const QString& xml, const QString& templatePath = outputTemplate)
    {
        std::vector<Variant> args{xml, rulesDatabase, templatePath};
        return com::CallByName(transform, u"flattenxmlstring"_s, com::CallKind::Method, args);
    }

    // The children of the first Planning_Applications element, loaded as the listener loads them.
    static Values planningValues(const Variant& flattened)
    {
        xml::Document dom;
        EXPECT_TRUE(dom.loadXML(vb::CStr(flattened))) << dom.parseError().toStdString();
        EXPECT_TRUE(dom.loadXML(dom.getElementsByTagName(u"Planning_Applications"_s).item(0).xml()));
        Values values;
        for (const xml::Node& node : dom.childNodes().item(0).childNodes())
            values.emplace_back(node.nodeName(), node.text());
        return values;
    }

    static void writeNative(const QString& windowsPath, const QString& text)
    {
        const QString path = QString::fromStdString(win32::nativePath(windowsPath.toStdString()));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    static QString shippedTemplate()
    {
        QFile file(QString::fromStdString((sourceDir() / "standins/transform/rules/OutputTemplate.xml").string()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    Variant transform;
};

TEST_F(TranformOnlyTest, WithoutATemplateEveryLeafIsOneValueFirstNameWinning)
{
    // No template file under the rules folder, and no path at all, flatten alike.
    for (const QString& templatePath : {outputTemplate, u""_s}) {
        EXPECT_EQ(planningValues(flatten(zuduzurutest::sampleText(u"DGPPFULL"_s), templatePath)),
                  (Values{{u"SubID"_s, u"PP-0004711"_s},
                          {u"APPNO"_s, u""_s},
                          {u"ApplicationType"_s, u"FUL"_s},
                          {u"DevelopmentType"_s, u"Minor dwellings"_s},
                          {u"Description"_s, u"Erection of two semi-detached dwellings with parking and landscaping"_s},
                          {u"NumberOfDwellings"_s, u"2"_s},
                          {u"SiteArea"_s, u"0.18"_s},
                          {u"Line1"_s, u"Land rear of 40 Station Road"_s},
                          {u"Town"_s, u"Tarnbridge"_s},
                          {u"Postcode"_s, u"TB3 9HD"_s},
                          {u"ListedBuilding"_s, u"No"_s},
                          {u"ConservationArea"_s, u"No"_s},
                          {u"Name"_s, u"Harrowgate Homes Ltd"_s}, // the agent's Name comes second and is dropped
                          {u"Amount"_s, u"770.00"_s},
                          {u"Submitted"_s, u"21/06/2004"_s}}))
            << templatePath.toStdString();
    }
    // Names differing only in case are one name; prefixes are dropped; text is escaped again.
    EXPECT_EQ(planningValues(flatten(u"<p:R xmlns:p=\"urn:x\"><p:A>1 &amp; 2</p:A><B><a>3</a></B><C/></p:R>"_s)),
              (Values{{u"A"_s, u"1 & 2"_s}, {u"C"_s, u""_s}}));
}

// Many distinct leaves, and names repeated in other cases further on: one value per name
// without case, in the order first seen.
TEST_F(TranformOnlyTest, ManyLeavesKeepTheFirstOfEachNameWithoutCase)
{
    constexpr int distinct = 20000;
    QString xml = u"<R>"_s;
    for (int i = 0; i < distinct; ++i)
        xml += u"<Leaf%1>%1</Leaf%1>"_s.arg(i);
    for (int i = 0; i < distinct; i += 7)
        xml += u"<LEAF%1>again</LEAF%1><p:leaf%1 xmlns:p=\"urn:x\">again</p:leaf%1>"_s.arg(i);
    xml += u"<\u00c4rger>1</\u00c4rger><\u00e4RGER>2</\u00e4RGER></R>"_s;
    const Values values = planningValues(flatten(xml));
    ASSERT_EQ(values.size(), static_cast<size_t>(distinct) + 1);
    for (int i = 0; i < distinct; i += 997)
        EXPECT_EQ(values[static_cast<size_t>(i)], (std::pair{u"Leaf%1"_s.arg(i), QString::number(i)}));
    // Letters beyond ASCII are one name in either case too.
    EXPECT_EQ(values.back(), (std::pair{u"\u00c4rger"_s, u"1"_s}));
}

// The answer is well-formed whatever the leaves are called: a leaf whose name without its prefix
// is no element name is refused with the reason, never written as "<>" or "<1b>".
TEST_F(TranformOnlyTest, ALeafWithoutAWritableLocalNameRaises)
{
    for (const QString& leaf : {u"a:"_s, u"a:1b"_s, u"a:-b"_s, u"a:b:c"_s, u"a:.b"_s}) {
        const QString input = u"<R><Ok>1</Ok><%1>x</%1></R>"_s.arg(leaf);
        const vb::Error error = quorvane::test::raisedBy([&] { flatten(input); });
        EXPECT_EQ(error.number(), static_cast<int32_t>(0x80040001u)) << leaf.toStdString();
        EXPECT_EQ(error.source(), progId);
        EXPECT_EQ(error.description(),
                  u"The submission's element <%1> has no local name that can be written as an element"_s.arg(leaf));
    }
    // Prefixed names whose local part is a name, letters of any script included, are written.
    EXPECT_EQ(planningValues(flatten(u"<R><a:b.c-1>1</a:b.c-1><x:_y>2</x:_y><p:Gr\u00f6\u00dfe>3</p:Gr\u00f6\u00dfe>"
                                     u"<Bad:1Parent><Ok>4</Ok></Bad:1Parent></R>"_s)),
              (Values{{u"b.c-1"_s, u"1"_s}, {u"_y"_s, u"2"_s}, {u"Gr\u00f6\u00dfe"_s, u"3"_s}, {u"Ok"_s, u"4"_s}}));
}

// A carriage return in a value is written as a reference and reads back as itself.
TEST_F(TranformOnlyTest, ValuesKeepTheirCarriageReturns)
{
    const Variant answer = flatten(u"<R><A>line one&#13;&#10;line two</A><B>&#13;</B><C>a &lt;&#13;&gt; b</C></R>"_s);
    EXPECT_TRUE(vb::CStr(answer).contains(u"<B>&#13;</B>"_s)) << vb::CStr(answer).toStdString();
    EXPECT_EQ(planningValues(answer),
              (Values{{u"A"_s, u"line one\r\nline two"_s}, {u"B"_s, u"\r"_s}, {u"C"_s, u"a <\r> b"_s}}));
    writeNative(outputTemplate, u"<OutputTemplate><Field name=\"Out\" source=\"A\"/></OutputTemplate>"_s);
    EXPECT_EQ(planningValues(flatten(u"<R><A>x&#13;</A></R>"_s)), (Values{{u"Out"_s, u"x\r"_s}}));
}

// A value of white space alone, given as references, is written as references, so that the
// answer reads back with it rather than with nothing.
TEST_F(TranformOnlyTest, AValueOfWhiteSpaceAloneIsKept)
{
    const QString answer = vb::CStr(flatten(u"<R><A>&#10;</A><B>&#32;&#9;</B><C> x </C></R>"_s));
    xml::Document dom;
    ASSERT_TRUE(dom.loadXML(answer)) << answer.toStdString();
    Values values;
    for (const xml::Node& node : dom.getElementsByTagName(u"Planning_Applications"_s).item(0).childNodes())
        values.emplace_back(node.nodeName(), node.text());
    EXPECT_EQ(values, (Values{{u"A"_s, u"\n"_s}, {u"B"_s, u" \t"_s}, {u"C"_s, u" x "_s}})) << answer.toStdString();
}

TEST_F(TranformOnlyTest, TheOutputTemplateNamesTheValuesAndWhereTheyAreFound)
{
    writeNative(outputTemplate, shippedTemplate());
    const Values values = planningValues(flatten(zuduzurutest::sampleText(u"DGPPHOUSE"_s)));
    EXPECT_EQ(values,
              (Values{{u"PortalRef"_s, u"PP-0004802"_s},
                      {u"SubID"_s, u"PP-0004802"_s},
                      {u"APPNO"_s, u""_s},
                      {u"APPLICATION_TYPE"_s, u"HH"_s},
                      {u"DevelopmentType"_s, u"Householder"_s},
                      {u"PROPOSAL"_s, u"Single storey side extension and a new porch"_s},
                      {u"NO_OF_DWELLINGS"_s, u"0"_s},
                      {u"SiteArea"_s, u"0.04"_s},
                      {u"SITE_ADDRESS"_s, u"4 Orchard Row"_s},
                      {u"SITE_TOWN"_s, u"Tarnbridge"_s},
                      {u"POSTCODE"_s, u"TB2 7LP"_s},
                      {u"LISTED"_s, u"No"_s},
                      {u"CONSERVATION_AREA"_s, u"Yes"_s},
                      {u"APPLICANT_NAME"_s, u"Mr P Quill"_s},
                      {u"AGENT_NAME"_s, u""_s},
                      {u"Fee"_s, u"150.00"_s},
                      {u"DateReceived"_s, u"05/07/2004"_s}}));

    // Paths are matched without case; a path that leads nowhere gives an empty value.
    writeNative(outputTemplate,
                u"<OutputTemplate><Field name=\"Town\" source=\"site/ADDRESS/town\"/>"
                u"<Note/><Field name=\"Gone\" source=\"Site/Nowhere\"/>"
                u"<Field name=\"Empty\" source=\"\"/></OutputTemplate>"_s);
    EXPECT_EQ(planningValues(flatten(zuduzurutest::sampleText(u"DGPPFULL"_s))),
              (Values{{u"Town"_s, u"Tarnbridge"_s}, {u"Gone"_s, u""_s}, {u"Empty"_s, u""_s}}));
}

TEST_F(TranformOnlyTest, InputThatDoesNotParseRaises)
{
    for (const QString& input : {u""_s, u"not xml"_s, u"<PlanningPortalSubmission><SubID>"_s}) {
        const vb::Error error = quorvane::test::raisedBy([&] { flatten(input); });
        EXPECT_EQ(error.number(), static_cast<int32_t>(0x80040001u)) << input.toStdString();
        EXPECT_EQ(error.source(), progId);
        EXPECT_TRUE(error.description().startsWith(u"The submission is not well-formed XML"_s));
    }
}

TEST_F(TranformOnlyTest, ATemplateThatCannotBeUsedRaises)
{
    for (const QString& text : {u"<OutputTemplate><Field name=\"A\""_s,
                                u"<OutputTemplate><Field name=\"not a name\" source=\"SubID\"/></OutputTemplate>"_s,
                                u"<OutputTemplate><Field name=\"x&gt;\" source=\"SubID\"/></OutputTemplate>"_s}) {
        writeNative(outputTemplate, text);
        const vb::Error error = quorvane::test::raisedBy([&] { flatten(zuduzurutest::sampleText(u"DGPPFULL"_s)); });
        EXPECT_EQ(error.number(), static_cast<int32_t>(0x80040002u)) << text.toStdString();
    }
}

TEST_F(TranformOnlyTest, ComcallFlattensASampleAndReportsInputThatIsNotXml)
{
    const QString store = QString::fromStdString(registryFile().string());
    const auto comcall = [&](const QString& xml) {
        return quorvane::test::runProgram(
            QStringLiteral(COMCALL_PROGRAM),
            {u"--registry"_s, store, progId, u"call"_s, u"FlattenXmlString"_s, xml, u""_s, u""_s});
    };
    const auto run = comcall(zuduzurutest::sampleText(u"DGPPHOUSE"_s));
    ASSERT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
    ASSERT_EQ(run.out.size(), 1);
    EXPECT_TRUE(
        run.out[0].startsWith(u"String: <?xml version=\"1.0\"?><Planning_Applications><SubID>PP-0004802</SubID>"_s))
        << run.out[0].toStdString();

    const auto failed = comcall(u"this is not XML"_s);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.out.isEmpty());
    EXPECT_TRUE(failed.err.contains(u"Error: -2147221503"_s)) << failed.err.join(u'\n').toStdString();
    EXPECT_TRUE(failed.err.contains(u"Source: "_s + progId)) << failed.err.join(u'\n').toStdString();
}

} // namespace
