/*
 * Converts pick-list texts to their parts and back. Parsing reports a bad text in its result,
 * while building throws, so that only texts which read back correctly are produced. The caption
 * ends at the first bar, and one digit then tells values from a query.
 */
#include "defaults/engine/RowSource.h"

#include "platform/vb/Error.h"

namespace defaults {

RowSourceParse ParseRowSource(const QString& text)
{
    RowSourceParse parse;
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        parse.failure = QStringLiteral("The pick list text '%1' has no '|' after its caption").arg(text);
        return parse;
    }
    // "|0a|b" has the whole text as its caption, yet its list is still read as a and b.
    parse.caption = bar == 0 ? text : text.left(bar);

    const QString rest = text.mid(bar + 1);
    if (rest.isEmpty()) {
        // "Caption|" is no failure: it gives an empty value list.
        parse.list = ListSource{};
        return parse;
    }
    const QChar flag = rest.front();
    if (flag < QLatin1Char('0') || flag > QLatin1Char('9')) {
        parse.failure = QStringLiteral("The pick list text '%1' has '%2' where its list flag (0 for values, any other "
                                       "digit for a query) should be")
                            .arg(text, flag);
        return parse;
    }
    // Only values are split: "C|0a||b" gives a and b, while a query keeps its bars. A flag of 7 is
    // also a query, and is written back as 1.
    parse.list = ListSource{flag != QLatin1Char('0'), rest.mid(1)};
    if (!parse.list->queryMode)
        parse.items = parse.list->source.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return parse;
}

QString BuildRowSource(const ListSource& list)
{
    return (list.queryMode ? QLatin1Char('1') : QLatin1Char('0')) + list.source;
}

ListSource ValueList(const QStringList& items)
{
    for (const QString& item : items)
        if (item.contains(QLatin1Char('|')))
            throw vb::Error(5,
                            QStringLiteral("The pick list item '%1' holds a '|', which separates the items").arg(item));
    return ListSource{false, items.join(QLatin1Char('|'))};
}

QString BuildRowSource(const QString& caption, const ListSource& list)
{
    if (caption.contains(QLatin1Char('|')))
        throw vb::Error(5,
                        QStringLiteral("The pick list caption '%1' holds a '|', which ends the caption").arg(caption));
    // A text that starts with its "|" is read as all caption.
    if (caption.isEmpty())
        throw vb::Error(5, QStringLiteral("A pick list needs a caption"));
    return caption + QLatin1Char('|') + BuildRowSource(list);
}

} // namespace defaults
