#include "defaults/engine/RowSource.h"

namespace defaults {

RowSourceParse ParseRowSource(const QString& text)
{
    RowSourceParse parse;
    const qsizetype bar = text.indexOf(QLatin1Char('|'));
    if (bar < 0) {
        parse.failure = QStringLiteral("The pick list text '%1' has no '|' after its caption").arg(text);
        return parse;
    }
    parse.caption = bar == 0 ? text : text.left(bar);

    const QString rest = text.mid(bar + 1);
    if (rest.isEmpty()) {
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
    parse.list = ListSource{flag != QLatin1Char('0'), rest.mid(1)};
    if (!parse.list->queryMode)
        parse.items = parse.list->source.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    return parse;
}

} // namespace defaults
