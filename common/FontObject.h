#pragma once
#include "platform/com/Object.h"

#include <QString>

#include <cstdint>

namespace TNCommon362 {

// One font description, with the fields of the system's font record. A new object holds zeros
// and a face name of 31 null characters; the font dialog returns a filled one.
class FontObject : public com::Object {
public:
    // The face name is a fixed field of 31 characters: a longer text is cut, a shorter one
    // padded with spaces, and the get returns all 31.
    static constexpr int FaceNameLength = 31;

    FontObject();

    QString FontFaceName() const { return m_faceName; }
    void setFontFaceName(const QString& value);

    uint8_t FontPitchAndFamily() const { return m_pitchAndFamily; }
    void setFontPitchAndFamily(uint8_t value) { m_pitchAndFamily = value; }
    uint8_t FontQuality() const { return m_quality; }
    void setFontQuality(uint8_t value) { m_quality = value; }
    uint8_t FontClipPrecision() const { return m_clipPrecision; }
    void setFontClipPrecision(uint8_t value) { m_clipPrecision = value; }
    uint8_t FontOutPrecision() const { return m_outPrecision; }
    void setFontOutPrecision(uint8_t value) { m_outPrecision = value; }
    uint8_t FontCharSet() const { return m_charSet; }
    void setFontCharSet(uint8_t value) { m_charSet = value; }
    uint8_t FontStrikeOut() const { return m_strikeOut; }
    void setFontStrikeOut(uint8_t value) { m_strikeOut = value; }
    uint8_t FontUnderline() const { return m_underline; }
    void setFontUnderline(uint8_t value) { m_underline = value; }
    uint8_t FontItalic() const { return m_italic; }
    void setFontItalic(uint8_t value) { m_italic = value; }
    int32_t FontWeight() const { return m_weight; }
    void setFontWeight(int32_t value) { m_weight = value; }
    int32_t FontOrientation() const { return m_orientation; }
    void setFontOrientation(int32_t value) { m_orientation = value; }
    int32_t FontEscapement() const { return m_escapement; }
    void setFontEscapement(int32_t value) { m_escapement = value; }
    int32_t FontWidth() const { return m_width; }
    void setFontWidth(int32_t value) { m_width = value; }
    int32_t FontHeight() const { return m_height; }
    void setFontHeight(int32_t value) { m_height = value; }

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("FontObject"); }

private:
    int32_t m_height = 0;
    int32_t m_width = 0;
    int32_t m_escapement = 0;
    int32_t m_orientation = 0;
    int32_t m_weight = 0;
    uint8_t m_italic = 0;
    uint8_t m_underline = 0;
    uint8_t m_strikeOut = 0;
    uint8_t m_charSet = 0;
    uint8_t m_outPrecision = 0;
    uint8_t m_clipPrecision = 0;
    uint8_t m_quality = 0;
    uint8_t m_pitchAndFamily = 0;
    QString m_faceName;
};

} // namespace TNCommon362
