/*
 * Supplies the text for an error number from a fixed table, with one general sentence for numbers
 * that have no row. The Error constructor calls it whenever it is given an empty description, so a
 * row's wording also ends up in what(): number 13 gives "13: Type mismatch". For the same reason
 * this code must not build an Error without a description for a number it is still looking up, as
 * that would call back into it.
 */
#include "platform/vb/Error.h"

#include <QHash>

namespace vb {

QString standardDescription(int32_t number)
{
    // Built once, on the first call, and constant afterwards, so threads can read it together
    // without a lock. A hash holds one text per key, so each number needs a single row; the
    // ascending order only helps the reader.
    static const QHash<int32_t, QString> descriptions = {
        {3, QStringLiteral("Return without GoSub")},
        {5, QStringLiteral("Invalid procedure call or argument")},
        {6, QStringLiteral("Overflow")},
        {7, QStringLiteral("Out of memory")},
        {9, QStringLiteral("Subscript out of range")},
        {11, QStringLiteral("Division by zero")},
        {13, QStringLiteral("Type mismatch")},
        {35, QStringLiteral("Sub or Function not defined")},
        {52, QStringLiteral("Bad file name or number")},
        {53, QStringLiteral("File not found")},
        {54, QStringLiteral("Bad file mode")},
        {55, QStringLiteral("File already open")},
        {57, QStringLiteral("Device I/O error")},
        {58, QStringLiteral("File already exists")},
        {61, QStringLiteral("Disk full")},
        {62, QStringLiteral("Input past end of file")},
        {70, QStringLiteral("Permission denied")},
        {75, QStringLiteral("Path/File access error")},
        {76, QStringLiteral("Path not found")},
        {91, QStringLiteral("Object variable or With block variable not set")},
        {92, QStringLiteral("For loop not initialized")},
        {94, QStringLiteral("Invalid use of Null")},
        {380, QStringLiteral("Invalid property value")},
        {381, QStringLiteral("Invalid property array index")},
        {383, QStringLiteral("'Text' property is read-only")},
        {384, QStringLiteral("A form can't be moved or sized while minimized or maximized")},
        {424, QStringLiteral("Object required")},
        {429, QStringLiteral("ActiveX component can't create object")},
        {438, QStringLiteral("Object doesn't support this property or method")},
        {440, QStringLiteral("Automation error")},
        {449, QStringLiteral("Argument not optional")},
        {450, QStringLiteral("Wrong number of arguments or invalid property assignment")},
        {3001,
         QStringLiteral(
             "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.")},
        {3021,
         QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                        "requires a current record.")},
        {3265,
         QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal.")},
        {3704, QStringLiteral("Operation is not allowed when the object is closed.")},
        {3709,
         QStringLiteral("The connection cannot be used to perform this operation. It is either closed or invalid in "
                        "this context.")},
        {35600, QStringLiteral("Index out of bounds")},
        {35601, QStringLiteral("Element not found")},
        {35602, QStringLiteral("Key is not unique in collection")},
    };
    // The iterator tells a missing number from a found one, where a plain value lookup would give
    // an empty string. Negative HRESULTs and 0 have no row and so take the general sentence.
    auto it = descriptions.constFind(number);
    return it != descriptions.constEnd() ? *it : QStringLiteral("Application-defined or object-defined error");
}

} // namespace vb
