/*
 * Gives a font description its fixed-width face name and its by-name access for late-bound
 * callers. A late-bound write looks up the property in a shared table, converts the loosely typed
 * argument to the field's type and then calls the same setter that typed callers use, so both
 * routes end in the same fields. Only the face name needs work on the way in; the other setters
 * are plain stores in the header.
 */
#include "common/FontObject.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

namespace TNCommon362 {

// Fills the name directly instead of through setFontFaceName, so a new object holds null
// characters where an assigned name is padded with spaces. The length is 31 in either case.
FontObject::FontObject() : m_faceName(FaceNameLength, QChar(u'\0'))
{
}

void FontObject::setFontFaceName(const QString& value)
{
    // "Arial" is stored as its 5 letters and 26 spaces, so a caller comparing the name with a
    // plain text has to trim it first.
    m_faceName = vb::FixedString::fit(value, FaceNameLength);
}

// Fourteen read-write properties in the order of the interface.
const com::MemberTable& FontObject::members() const
{
    using com::Args;
    // Built once, on the first call, and shared by all FontObjects; the lambdas therefore capture
    // nothing and receive the object as a parameter. The conversion runs before the setter, so an
    // argument that fails to convert leaves the field as it was. CByte or CLng must match the
    // width of the field behind the setter.
    static const com::MemberTable table =
        com::Members<FontObject>()
            .get("FontFaceName", [](FontObject& f, Args) { return f.FontFaceName(); })
            .let("FontFaceName", [](FontObject& f, Args a) { f.setFontFaceName(vb::CStr(a[0])); })
            .get("FontPitchAndFamily", [](FontObject& f, Args) { return f.FontPitchAndFamily(); })
            .let("FontPitchAndFamily", [](FontObject& f, Args a) { f.setFontPitchAndFamily(vb::CByte(a[0])); })
            .get("FontQuality", [](FontObject& f, Args) { return f.FontQuality(); })
            .let("FontQuality", [](FontObject& f, Args a) { f.setFontQuality(vb::CByte(a[0])); })
            .get("FontClipPrecision", [](FontObject& f, Args) { return f.FontClipPrecision(); })
            .let("FontClipPrecision", [](FontObject& f, Args a) { f.setFontClipPrecision(vb::CByte(a[0])); })
            .get("FontOutPrecision", [](FontObject& f, Args) { return f.FontOutPrecision(); })
            .let("FontOutPrecision", [](FontObject& f, Args a) { f.setFontOutPrecision(vb::CByte(a[0])); })
            .get("FontCharSet", [](FontObject& f, Args) { return f.FontCharSet(); })
            .let("FontCharSet", [](FontObject& f, Args a) { f.setFontCharSet(vb::CByte(a[0])); })
            .get("FontStrikeOut", [](FontObject& f, Args) { return f.FontStrikeOut(); })
            .let("FontStrikeOut", [](FontObject& f, Args a) { f.setFontStrikeOut(vb::CByte(a[0])); })
            .get("FontUnderline", [](FontObject& f, Args) { return f.FontUnderline(); })
            .let("FontUnderline", [](FontObject& f, Args a) { f.setFontUnderline(vb::CByte(a[0])); })
            .get("FontItalic", [](FontObject& f, Args) { return f.FontItalic(); })
            .let("FontItalic", [](FontObject& f, Args a) { f.setFontItalic(vb::CByte(a[0])); })
            .get("FontWeight", [](FontObject& f, Args) { return f.FontWeight(); })
            .let("FontWeight", [](FontObject& f, Args a) { f.setFontWeight(vb::CLng(a[0])); })
            .get("FontOrientation", [](FontObject& f, Args) { return f.FontOrientation(); })
            .let("FontOrientation", [](FontObject& f, Args a) { f.setFontOrientation(vb::CLng(a[0])); })
            .get("FontEscapement", [](FontObject& f, Args) { return f.FontEscapement(); })
            .let("FontEscapement", [](FontObject& f, Args a) { f.setFontEscapement(vb::CLng(a[0])); })
            .get("FontWidth", [](FontObject& f, Args) { return f.FontWidth(); })
            .let("FontWidth", [](FontObject& f, Args a) { f.setFontWidth(vb::CLng(a[0])); })
            .get("FontHeight", [](FontObject& f, Args) { return f.FontHeight(); })
            .let("FontHeight", [](FontObject& f, Args a) { f.setFontHeight(vb::CLng(a[0])); });
    return table;
}

} // namespace TNCommon362
