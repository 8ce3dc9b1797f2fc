// The received-document object, called by name as the listener calls it.
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "ZuduZuruTestSupport.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "platform/vb/Conversions.h"
#include "platform/xml/Document.h"

#include <gtest/gtest.h>

namespace {

using quorvane::test::errorOf;
using namespace Qt::StringLiterals;
using vb::Variant;
using zuduzuru::ZuduZuruDocument;

// The arguments are taken by value, so a new value that a method stores in one of them is lost
// here; a test sees only the returned Variant.
Variant call(const Variant& document, const QString& name, std::vector<Variant> args = {})
{
    return com::CallByName(document, name, com::CallKind::Method, args);
}

// A function that returns a value cannot use ASSERT, so a missing sample is reported by EXPECT and
// the test goes on with a document made from empty text.
Variant sampleDocument(const QString& type)
{
    const QString text = zuduzurutest::sampleText(type);
    EXPECT_FALSE(text.isEmpty()) << "no sample " << type.toStdString();
    return Variant(std::make_shared<ZuduZuruDocument>(type, text));
}

TEST(ZuduZuruDocument, TheSixOperationsOverASample)
{
    const Variant doc = sampleDocument(u"DGSAPFULL"_s);
    EXPECT_EQ(call(doc, u"DocumentType"_s), Variant(u"DGSAPFULL"_s));
    // Positions count from 0, so the 17 fields hold positions 0 to 16, and Fee at 16 below is the
    // last.
    EXPECT_EQ(call(doc, u"ElementCount"_s), Variant(int32_t{17}));
    EXPECT_EQ(call(doc, u"XmlText"_s), Variant(zuduzurutest::sampleText(u"DGSAPFULL"_s)));

    // Names match whatever their case. FieldValue answers an empty text both for a field that is
    // there but empty (appno, position 1) and for a name that is not found, so only FieldIndex
    // with its -1 tells the two apart.
    const struct {
        QString name;
        int32_t index;
        QString value;
    } fields[] = {
        {u"SubID"_s, 0, u"SAP-2004-000123"_s},
        {u"appno"_s, 1, u""_s},
        {u"AGENTNAME"_s, 8, u"Fenwick & Dale Design"_s},
        {u"Fee"_s, 16, u"420.00"_s},
        {u"BuildingControlSubmission"_s, -1, u""_s}, // the document element is no field
        {u"Missing"_s, -1, u""_s},
        {u""_s, -1, u""_s},
    };
    for (const auto& f : fields) {
        EXPECT_EQ(call(doc, u"FieldIndex"_s, {f.name}), Variant(f.index)) << f.name.toStdString();
        EXPECT_EQ(call(doc, u"FieldValue"_s, {f.name}), Variant(f.value)) << f.name.toStdString();
    }
}

TEST(ZuduZuruDocument, SetFieldValueIsSeenInXmlText)
{
    const Variant doc = sampleDocument(u"DGPPFULL"_s);
    // SetFieldValue takes a position, not a name, so each name is looked up first and the Variant
    // that comes back is passed on unchanged.
    for (const QString& name : {u"SubID"_s, u"APPNO"_s}) {
        const Variant position = call(doc, u"FieldIndex"_s, {name});
        call(doc, u"SetFieldValue"_s, {position, u"PP/2004/0042 & co"_s});
    }
    EXPECT_EQ(call(doc, u"FieldValue"_s, {u"appno"_s}), Variant(u"PP/2004/0042 & co"_s));

    // The changed text is a document of its own that carries the new values.
    ZuduZuruDocument reread(u"DGPPFULL"_s, vb::CStr(call(doc, u"XmlText"_s)));
    // This holds only if XmlText escapes the ampersand: a bare one would make the text ill-formed,
    // and a document made from such text has no fields.
    EXPECT_EQ(reread.FieldValue(u"SubID"_s), u"PP/2004/0042 & co"_s);
    EXPECT_EQ(reread.FieldValue(u"APPNO"_s), u"PP/2004/0042 & co"_s);
    // Setting a value changes the field in place and adds no element.
    EXPECT_EQ(reread.ElementCount(), 8);
    xml::Document dom;
    ASSERT_TRUE(dom.loadXML(reread.XmlText()));
    EXPECT_EQ(dom.getElementsByTagName(u"Line1"_s).item(0).text(), u"Land rear of 40 Station Road"_s);
}

TEST(ZuduZuruDocument, APositionThatHoldsNoFieldRaises)
{
    const Variant doc = sampleDocument(u"DGSAPBN"_s);
    // -1 is what FieldIndex answers for an unknown name, so passing that on unchecked raises error
    // 9, subscript out of range, instead of changing some field.
    for (const int32_t position : {-1, 17, 1000}) {
        EXPECT_EQ(errorOf([&] { call(doc, u"SetFieldValue"_s, {position, u"x"_s}); }), 9) << position;
    }
    // The failed calls must leave the text exactly as it was received.
    EXPECT_EQ(call(doc, u"XmlText"_s), Variant(zuduzurutest::sampleText(u"DGSAPBN"_s)));
}

TEST(ZuduZuruDocument, TextThatIsNotXmlMakesADocumentWithoutFields)
{
    // SubID is never closed, so the text does not parse; the constructor still succeeds and
    // XmlText gives the text back as it came.
    ZuduZuruDocument doc(u"DGSAPFULL"_s, u"<Broken><SubID>1</Broken>"_s);
    EXPECT_EQ(doc.ElementCount(), 0);
    EXPECT_EQ(doc.FieldIndex(u"SubID"_s), -1);
    EXPECT_EQ(doc.FieldValue(u"SubID"_s), u""_s);
    EXPECT_EQ(doc.XmlText(), u"<Broken><SubID>1</Broken>"_s);
    // With no fields even position 0 is out of range.
    EXPECT_EQ(errorOf([&] { doc.SetFieldValue(0, u"x"_s); }), 9);
}

} // namespace
