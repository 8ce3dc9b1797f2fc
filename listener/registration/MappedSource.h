#pragma once
#include <QString>
#include <QStringList>

namespace listener {

// A row's "Mapped column": empty, one element name, or several joined by " + ".
inline constexpr QLatin1StringView SourceJoiner{" + "};

// The element names of a mapped source, in order. Text between two joiners, or before the first
// or after the last, that is empty names no element and is left out.
QStringList sourceParts(const QString& source);

// Whether `element` is one of the source's element names, compared exactly: NAME is not part of
// SURNAME, and name is not NAME.
bool sourceNames(const QString& source, const QString& element);

} // namespace listener
