#include "common/FontObject.h"

#include "platform/vb/Strings.h"

namespace TNCommon362 {

FontObject::FontObject() : m_faceName(FaceNameLength, QChar(u'\0'))
{
}

void FontObject::setFontFaceName(const QString& value)
{
    m_faceName = vb::FixedString::fit(value, FaceNameLength);
}

} // namespace TNCommon362
