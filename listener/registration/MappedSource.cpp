/*
 * Splits a mapped source at its joiner, so "A + B" matches A or B whole, never a substring.
 */
#include "listener/registration/MappedSource.h"

namespace listener {

QStringList sourceParts(const QString& source)
{
    return source.split(SourceJoiner, Qt::SkipEmptyParts, Qt::CaseSensitive);
}

bool sourceNames(const QString& source, const QString& element)
{
    return !element.isEmpty() && sourceParts(source).contains(element, Qt::CaseSensitive);
}

} // namespace listener
