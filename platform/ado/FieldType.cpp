/*
 * Turns a column's type, given as a declared name, an ODBC code or both, into the description ADO
 * clients expect. fromDeclaredType() parses the name and looks it up in a table, fromOdbcType()
 * maps the driver's code, and fromDescription() weighs the two: long values follow the driver,
 * other known names win over the code, and sizes missing from the name are filled in from the
 * driver. The predicates group the resulting type codes.
 */
#include "platform/ado/FieldType.h"

#include <QRegularExpression>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>

namespace ado {

namespace {

// After the name, the members follow the order of FieldType's, so a row can be copied straight
// into a result. A size of 0 is a marker, so a type with a fixed size must have its real size
// here.
struct NamedType {
    const char* name;
    int32_t type;
    int32_t size; // 0: from the declaration's length
    uint8_t precision;
    uint8_t scale;
};

// SQL Server's type names (and the common synonyms SQLite schemas use) with ADO's description.
constexpr NamedType namedTypes[] = {
    {"char", adChar, 0, 255, 255},
    {"character", adChar, 0, 255, 255},
    {"varchar", adVarChar, 0, 255, 255},
    {"character varying", adVarChar, 0, 255, 255},
    {"nchar", adWChar, 0, 255, 255},
    {"nvarchar", adVarWChar, 0, 255, 255},
    {"text", adLongVarChar, adLongSize, 255, 255},
    {"clob", adLongVarChar, adLongSize, 255, 255},
    {"longvarchar", adLongVarChar, adLongSize, 255, 255},
    {"memo", adLongVarChar, adLongSize, 255, 255},
    {"ntext", adLongVarWChar, 1073741823, 255, 255},
    {"xml", adLongVarWChar, 1073741823, 255, 255},
    {"int", adInteger, 4, 10, 255},
    {"integer", adInteger, 4, 10, 255},
    {"mediumint", adInteger, 4, 10, 255},
    {"smallint", adSmallInt, 2, 5, 255},
    {"tinyint", adUnsignedTinyInt, 1, 3, 255},
    {"bigint", adBigInt, 8, 19, 255},
    {"bit", adBoolean, 2, 255, 255},
    {"boolean", adBoolean, 2, 255, 255},
    {"bool", adBoolean, 2, 255, 255},
    {"float", adDouble, 8, 15, 255},
    {"double", adDouble, 8, 15, 255},
    {"double precision", adDouble, 8, 15, 255},
    {"real", adSingle, 4, 7, 255},
    {"money", adCurrency, 8, 19, 4},
    {"smallmoney", adCurrency, 4, 10, 4},
    {"decimal", adNumeric, 19, 18, 0},
    {"numeric", adNumeric, 19, 18, 0},
    {"dec", adNumeric, 19, 18, 0},
    {"datetime", adDBTimeStamp, 16, 23, 3},
    {"smalldatetime", adDBTimeStamp, 16, 16, 0},
    {"datetime2", adDBTimeStamp, 16, 27, 7},
    {"date", adDBTimeStamp, 16, 10, 0},
    {"datetimeoffset", adDBTimeStamp, 16, 34, 7},
    {"uniqueidentifier", adGUID, 16, 255, 255},
    {"guid", adGUID, 16, 255, 255},
    {"binary", adBinary, 0, 255, 255},
    {"varbinary", adVarBinary, 0, 255, 255},
    {"image", adLongVarBinary, adLongSize, 255, 255},
    {"blob", adLongVarBinary, adLongSize, 255, 255},
    {"timestamp", adBinary, 8, 255, 255},
    {"rowversion", adBinary, 8, 255, 255},
};

} // namespace

// fromDescription() relies on this test to let the driver's description overrule the type name.
bool FieldType::isLong() const
{
    return type == adLongVarChar || type == adLongVarWChar || type == adLongVarBinary;
}

// Lists the variable types and takes everything else as fixed, numbers, dates and GUIDs included,
// so a new variable type has to be added here.
bool FieldType::isFixedLength() const
{
    switch (type) {
    case adVarChar:
    case adVarWChar:
    case adVarBinary:
    case adLongVarChar:
    case adLongVarWChar:
    case adLongVarBinary: return false;
    default: return true;
    }
}

// Long text counts as text as well as long, so a caller that treats the two differently must test
// isLong() too.
bool FieldType::isText() const
{
    return type == adChar || type == adWChar || type == adVarChar || type == adVarWChar || type == adLongVarChar
        || type == adLongVarWChar;
}

bool FieldType::isBinary() const
{
    return type == adBinary || type == adVarBinary || type == adLongVarBinary;
}

bool FieldType::isDate() const
{
    // The conversions below describe dates as adDBTimeStamp; adDate is accepted besides.
    return type == adDate || type == adDBTimeStamp;
}

std::optional<FieldType> FieldType::fromDeclaredType(const QString& declaredType)
{
    // The name part may contain spaces, for names such as double precision, and the optional
    // parentheses hold a length or max and then a scale. DECIMAL(10, 2) is captured as DECIMAL, 10
    // and 2.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([A-Za-z_][A-Za-z_0-9 ]*?)\\s*(?:\\(\\s*([0-9]+|max)\\s*(?:,\\s*([0-9]+)\\s*)?\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(declaredType);
    if (!match.hasMatch())
        return std::nullopt;
    // Runs of spaces inside the name shrink to one, as the table spells its two-word names with a
    // single space.
    const QString name = match.captured(1).simplified();
    const QString length = match.captured(2);
    const QString scale = match.captured(3);
    for (const NamedType& t : namedTypes) {
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) != 0)
            continue;
        FieldType result{t.type, t.size, t.precision, t.scale};
        const bool isMax = length.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0;
        // The test is on the type code and not the name, so character varying(max) becomes long
        // just as varchar(max) does.
        if (isMax) {
            if (t.type == adVarChar)
                result = FieldType{adLongVarChar, adLongSize, 255, 255};
            else if (t.type == adVarWChar)
                result = FieldType{adLongVarWChar, 1073741823, 255, 255};
            else if (t.type == adVarBinary)
                result = FieldType{adLongVarBinary, adLongSize, 255, 255};
        } else if (t.size == 0) {
            // A declaration without a length means one character or byte, as in SQL Server:
            // varchar is varchar(1), while varchar(50) gives 50.
            result.definedSize = length.isEmpty() ? 1 : std::clamp(length.toInt(), 1, adLongSize);
        } else if (t.type == adNumeric && !length.isEmpty()) {
            // decimal(10,2) gives precision 10 and scale 2, decimal(10) gives 10 and 0, and a bare
            // decimal keeps the table's 18 and 0. 38 is SQL Server's highest precision.
            result.precision = static_cast<uint8_t>(std::clamp(length.toInt(), 1, 38));
            result.numericScale = static_cast<uint8_t>(scale.isEmpty() ? 0 : std::clamp(scale.toInt(), 0, 38));
        }
        return result;
    }
    return std::nullopt;
}

FieldType FieldType::fromOdbcType(int odbcType, int64_t columnSize, int decimalDigits)
{
    // Clamped while still 64 bits wide: a size beyond the 32-bit range would otherwise change its
    // value in the cast, and a negative one becomes 0.
    const auto size = static_cast<int32_t>(std::clamp<int64_t>(columnSize, 0, adLongSize));
    switch (odbcType) {
    case SQL_CHAR: return {adChar, size, 255, 255};
    case SQL_VARCHAR: return {adVarChar, size, 255, 255};
    case SQL_LONGVARCHAR: return {adLongVarChar, adLongSize, 255, 255};
    case SQL_WCHAR: return {adWChar, size, 255, 255};
    case SQL_WVARCHAR: return {adVarWChar, size, 255, 255};
    case SQL_WLONGVARCHAR: return {adLongVarWChar, 1073741823, 255, 255};
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        // At least one digit is kept, so a driver that reports a column size of 0 yields precision
        // 1.
        return {adNumeric, 19, static_cast<uint8_t>(std::clamp<int64_t>(columnSize, 1, 38)),
                static_cast<uint8_t>(std::clamp(decimalDigits, 0, 38))};
    case SQL_SMALLINT: return {adSmallInt, 2, 5, 255};
    case SQL_INTEGER: return {adInteger, 4, 10, 255};
    case SQL_REAL: return {adSingle, 4, 7, 255};
    case SQL_FLOAT:
    case SQL_DOUBLE: return {adDouble, 8, 15, 255};
    case SQL_BIT: return {adBoolean, 2, 255, 255};
    case SQL_TINYINT: return {adUnsignedTinyInt, 1, 3, 255};
    case SQL_BIGINT: return {adBigInt, 8, 19, 255};
    case SQL_BINARY: return {adBinary, size, 255, 255};
    case SQL_VARBINARY: return {adVarBinary, size, 255, 255};
    case SQL_LONGVARBINARY: return {adLongVarBinary, adLongSize, 255, 255};
    // Both the ODBC 2 and the ODBC 3 codes are accepted. The driver's size and digits are ignored
    // here; a known name such as date can still replace 23 and 3 with its own 10 and 0.
    case SQL_DATE:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIMESTAMP: return {adDBTimeStamp, 16, 23, 3};
    case SQL_GUID: return {adGUID, 16, 255, 255};
    // A code not listed is described as wide text of the reported size.
    default: return {adVarWChar, size, 255, 255};
    }
}

// The order of the checks matters: long values must be settled before the name is looked at, and
// the name before the driver's sizes are merged into it.
FieldType FieldType::fromDescription(const QString& declaredType, int odbcType, int64_t columnSize, int decimalDigits)
{
    const FieldType described = fromOdbcType(odbcType, columnSize, decimalDigits);
    // Drivers report varchar(max), nvarchar(max) and varbinary(max) as long types, or as
    // variable ones of size 0, under the bare name of the short type: the value is long, and a
    // size read from the name would cut it to one character.
    if (described.isLong())
        return described;
    if (columnSize <= 0) {
        switch (odbcType) {
        case SQL_VARCHAR: return fromOdbcType(SQL_LONGVARCHAR, 0, 0);
        case SQL_WVARCHAR: return fromOdbcType(SQL_WLONGVARCHAR, 0, 0);
        case SQL_VARBINARY: return fromOdbcType(SQL_LONGVARBINARY, 0, 0);
        default: break;
        }
    }
    // From here the name decides, as it can say more than the code: money reported as SQL_DECIMAL
    // becomes adCurrency and not adNumeric.
    auto declared = fromDeclaredType(declaredType);
    if (!declared)
        return described;
    // A bare "varchar" from a driver's type name has its size in the description.
    const bool bareName = !declaredType.contains(u'(');
    if (bareName) {
        const bool sized = declared->type == adChar || declared->type == adVarChar || declared->type == adWChar
            || declared->type == adVarWChar || declared->type == adBinary || declared->type == adVarBinary;
        // A varchar reported with size 50 gets 50 in place of the default 1. Without a positive
        // size from the driver, the name's own size stands.
        if (sized && described.definedSize > 0)
            declared->definedSize = described.definedSize;
        // The code is checked too, because only these two carry the driver's precision and scale;
        // SQL_DOUBLE, for one, would bring in 15 and 255. A bare decimal reported as 10 and 2 thus
        // replaces 18 and 0.
        if (declared->type == adNumeric && (odbcType == SQL_DECIMAL || odbcType == SQL_NUMERIC)) {
            declared->precision = described.precision;
            declared->numericScale = described.numericScale;
        }
    }
    return *declared;
}

} // namespace ado
