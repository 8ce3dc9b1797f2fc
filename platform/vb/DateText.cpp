/*
 * Converts a Date to fixed text and back. dateText reads fields, day number and second of day, all
 * rounded to whole seconds, so they agree on which parts to show. parseDate tries anchored
 * patterns in turn and leaves range checks to Date::fromParts.
 */
#include "platform/vb/DateText.h"

#include "platform/vb/Error.h"

#include <QRegularExpression>

namespace vb {

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString dateText(const Date& value)
{
    const DateParts p = value.parts();
    const QString time = twoDigits(p.hour) + u':' + twoDigits(p.minute) + u':' + twoDigits(p.second);
    // Day zero is tested before midnight, so serial 0 gives "00:00:00" and not a date.
    if (value.dayNumber() == 0)
        return time;
    const QString date =
        twoDigits(p.day) + u'/' + twoDigits(p.month) + u'/' + QStringLiteral("%1").arg(p.year, 4, 10, QLatin1Char('0'));
    return value.secondOfDay() == 0 ? date : date + u' ' + time;
}

std::optional<Date> parseDate(const QString& text)
{
    // These three groups are numbered from 4 behind a date and from 1 in a time alone; timeGroup
    // holds that start.
    static const QString time = QStringLiteral(R"(([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)");
    static const QRegularExpression dayFirst(
        QStringLiteral(R"(^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4}|[0-9]{2})(?: +%1)?$)").arg(time));
    static const QRegularExpression iso(
        QStringLiteral(R"(^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:[ T]%1)?$)").arg(time));
    static const QRegularExpression timeOnly(QStringLiteral("^%1$").arg(time));

    const QString s = text.trimmed();
    int year = 1899, month = 12, day = 30;
    int timeGroup = 1;
    QRegularExpressionMatch m;
    if ((m = dayFirst.match(s)).hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
        // The length decides, not the value: "29" gives 2029 and "30" gives 1930, but "0150" stays
        // 150.
        if (m.capturedLength(3) == 2)
            year += year < 30 ? 2000 : 1900;
        timeGroup = 4;
    } else if ((m = iso.match(s)).hasMatch()) {
        year = m.captured(1).toInt();
        month = m.captured(2).toInt();
        day = m.captured(3).toInt();
        timeGroup = 4;
    } else if (!(m = timeOnly.match(s)).hasMatch()) {
        return std::nullopt;
    }
    try {
        // Groups absent from the match capture a null string, which toInt reads as 0, so a missing
        // time means midnight.
        return Date::fromParts(year, month, day, m.captured(timeGroup).toInt(), m.captured(timeGroup + 1).toInt(),
                               m.captured(timeGroup + 2).toInt());
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace vb
