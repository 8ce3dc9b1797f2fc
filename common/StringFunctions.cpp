#include "common/StringFunctions.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace TNCommon362 {

namespace {

constexpr int32_t Overflow = 6;
// The longest text the library's 16-bit positions can walk.
constexpr qsizetype LongestText = 32766;

// Replaces every occurrence once, left to right; inserted text is not searched again.
QString replaceInOnePass(const QString& body, const QString& find, const QString& replacement)
{
    QString result;
    qsizetype from = 0;
    for (qsizetype at; (at = body.indexOf(find, from, Qt::CaseInsensitive)) >= 0; from = at + find.size()) {
        result += QStringView(body).mid(from, at - from);
        result += replacement;
    }
    result += QStringView(body).mid(from);
    return result;
}

// Replaces the first occurrence and searches again from the start, until none is left, so a
// match that a replacement forms with the text before it is replaced too ("aabb", "ab", "b"
// gives "bb"). Only a match that reaches into the replacement can be new, so the search
// resumes where such a match could start at the earliest.
// A replacement can re-form the search text with its neighbours for ever ("abb", "ab",
// "bbaa"): the body is a 16-bit text, so once it has grown past the longest one and still
// holds a match, the replacing overflows. A body that ends past that length keeps its result.
QString replaceUntilGone(QString body, const QString& find, const QString& replacement)
{
    qsizetype from = 0;
    for (qsizetype at; (at = body.indexOf(find, from, Qt::CaseInsensitive)) >= 0;) {
        if (body.size() > LongestText)
            throw vb::Error(Overflow);
        body.replace(at, find.size(), replacement);
        from = std::max<qsizetype>(0, at - find.size() + 1);
    }
    return body;
}

} // namespace

QString StringFunctions::RemoveAnsiNulls(const QString& SourceString) const
{
    // The original walked the text with a 16-bit position that had to reach one past a
    // null's position: these are the lengths at which that counter overflowed.
    const qsizetype length = SourceString.size();
    const qsizetype nullAt = SourceString.indexOf(QChar(u'\0'));
    if (length > LongestText || (length == LongestText && nullAt >= 0))
        throw vb::Error(Overflow);
    return nullAt < 0 ? SourceString : SourceString.left(nullAt);
}

QString StringFunctions::FindAndReplace(const QString& BodyText, QString& ItemToFind,
                                        const QString& ItemToReplace) const
{
    const QString body = RemoveAnsiNulls(BodyText);
    const QString replacement = RemoveAnsiNulls(ItemToReplace);
    const QString find = RemoveAnsiNulls(ItemToFind);
    ItemToFind = find;

    if (find.isEmpty() || find.compare(ItemToReplace, Qt::CaseInsensitive) == 0)
        return BodyText;
    if (find.compare(replacement, Qt::CaseInsensitive) == 0)
        return body;
    // A replacement that holds the search text would make a new occurrence every time; then
    // each occurrence of the original body is replaced once.
    if (replacement.contains(find, Qt::CaseInsensitive))
        return replaceInOnePass(body, find, replacement);
    return replaceUntilGone(body, find, replacement);
}

const com::MemberTable& StringFunctions::members() const
{
    using com::Args;
    static const com::MemberTable table =
        com::Members<StringFunctions>()
            .method("FindAndReplace", {{"BodyText", true}, {"ItemToFind", true}, {"ItemToReplace", true}},
                    [](StringFunctions& self, Args a) {
                        QString find = vb::CStr(a[1]);
                        const QString result = self.FindAndReplace(vb::CStr(a[0]), find, vb::CStr(a[2]));
                        a[1] = find;
                        return result;
                    })
            .method("RemoveAnsiNulls", {{"SourceString"}},
                    [](StringFunctions& self, Args a) { return self.RemoveAnsiNulls(vb::CStr(a[0])); });
    return table;
}

} // namespace TNCommon362
