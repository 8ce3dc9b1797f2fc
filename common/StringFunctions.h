#pragma once
#include "platform/com/Object.h"

#include <QString>

namespace TNCommon362 {

// String helpers of the library: a case-insensitive replace-all and the cut at the first null
// character. The object holds no state.
class StringFunctions : public com::Object {
public:
    // BodyText with every occurrence of ItemToFind, matched without case, replaced by
    // ItemToReplace. Each text is first cut at its first null character, and the cut search
    // text is written back into ItemToFind. An empty search text, or one equal to the
    // replacement as passed, gives BodyText as passed; one equal to the cut replacement gives
    // the cut body. Raises 6 for a text that RemoveAnsiNulls refuses, and when the body has
    // grown past 32,766 characters and still holds the search text (a replacement that forms
    // new matches with its neighbours would otherwise grow it for ever).
    QString FindAndReplace(const QString& BodyText, QString& ItemToFind, const QString& ItemToReplace) const;

    // The characters before the first null character, or the whole text. Positions are counted
    // in 16 bits: a text of 32,767 characters or more, or of exactly 32,766 with a null in it,
    // raises 6 (overflow).
    QString RemoveAnsiNulls(const QString& SourceString) const;

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("StringFunctions"); }
};

} // namespace TNCommon362
