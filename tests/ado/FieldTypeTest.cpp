/*
 * Checks how FieldType turns a column's type into an ADO type code, defined size, precision and
 * scale. One test feeds declared type text to fromDeclaredType, which gives nothing for text it
 * cannot place. The other feeds fromDescription a driver's description, where the ODBC type and
 * size settle what a bare name leaves open. Both run through tables of literal expectations and
 * need no database.
 */
#include "platform/ado/FieldType.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

using namespace ado;

TEST(FieldTypeTest, DeclaredTypesGiveAdosTypeCodesAndSizes)
{
    // 255 marks a precision or scale the type does not have: int has precision 10 but no scale, so
    // its row ends 10, 255.
    struct Case {
        const char* declared;
        int32_t type;
        int32_t size;
        int precision;
        int scale;
    };
    // Case and blanks around the length do not matter, so "VARCHAR ( 20 )" gives size 20. A
    // numeric without arguments becomes precision 18, scale 0, and its size stays 19 whatever the
    // precision.
    const Case cases[] = {
        {"varchar(50)", adVarChar, 50, 255, 255},
        {"VARCHAR ( 20 )", adVarChar, 20, 255, 255},
        {"varchar(max)", adLongVarChar, adLongSize, 255, 255},
        {"nvarchar(10)", adVarWChar, 10, 255, 255},
        {"char(2)", adChar, 2, 255, 255},
        {"text", adLongVarChar, adLongSize, 255, 255},
        {"ntext", adLongVarWChar, 1073741823, 255, 255},
        {"int", adInteger, 4, 10, 255},
        {"INTEGER", adInteger, 4, 10, 255},
        {"smallint", adSmallInt, 2, 5, 255},
        {"tinyint", adUnsignedTinyInt, 1, 3, 255},
        {"bigint", adBigInt, 8, 19, 255},
        {"bit", adBoolean, 2, 255, 255},
        {"float", adDouble, 8, 15, 255},
        {"money", adCurrency, 8, 19, 4},
        {"DECIMAL(10,2)", adNumeric, 19, 10, 2},
        {"numeric", adNumeric, 19, 18, 0},
        {"datetime", adDBTimeStamp, 16, 23, 3},
        {"uniqueidentifier", adGUID, 16, 255, 255},
        {"binary(8)", adBinary, 8, 255, 255},
        {"varbinary(max)", adLongVarBinary, adLongSize, 255, 255},
        {"timestamp", adBinary, 8, 255, 255},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.declared);
        const auto t = FieldType::fromDeclaredType(QString::fromLatin1(k.declared));
        // Stops the test here, because reading an empty optional below would be undefined.
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->type, k.type);
        EXPECT_EQ(t->definedSize, k.size);
        EXPECT_EQ(t->precision, k.precision);
        EXPECT_EQ(t->numericScale, k.scale);
    }
    // A null string and an unknown type name both give no value rather than a fallback type.
    EXPECT_FALSE(FieldType::fromDeclaredType(QString()).has_value());
    EXPECT_FALSE(FieldType::fromDeclaredType(QStringLiteral("geography")).has_value());
}

// Drivers describe (max) columns as long types, or as variable ones of size 0, often under the
// short type's bare name; either way the value is long, never one character wide.
TEST(FieldTypeTest, DescriptionsOfLongColumns)
{
    struct Case {
        const char* declared;
        int odbcType;
        int64_t size;
        int32_t type;
        int32_t definedSize;
    };
    // The same name can go either way: "varchar" with SQL_VARCHAR is long at size 0 but adVarChar
    // of 50 at size 50. An empty name is settled by the ODBC type. For int the driver's 10 counts
    // digits, while the defined size is 4 bytes.
    const Case cases[] = {
        {"varchar", SQL_VARCHAR, 0, adLongVarChar, adLongSize},
        {"nvarchar", SQL_WVARCHAR, 0, adLongVarWChar, 1073741823},
        {"varbinary", SQL_VARBINARY, 0, adLongVarBinary, adLongSize},
        {"varchar", SQL_LONGVARCHAR, 2147483647, adLongVarChar, adLongSize},
        {"nvarchar", SQL_WLONGVARCHAR, 1073741823, adLongVarWChar, 1073741823},
        {"varbinary", SQL_LONGVARBINARY, 2147483647, adLongVarBinary, adLongSize},
        {"varchar(max)", SQL_VARCHAR, 0, adLongVarChar, adLongSize},
        {"", SQL_WVARCHAR, 0, adLongVarWChar, 1073741823},
        // Sized columns keep their sizes.
        {"varchar", SQL_VARCHAR, 50, adVarChar, 50},
        {"nvarchar", SQL_WVARCHAR, 4000, adVarWChar, 4000},
        {"varchar(20)", SQL_VARCHAR, 20, adVarChar, 20},
        {"int", SQL_INTEGER, 10, adInteger, 4},
    };
    for (const Case& k : cases) {
        // The name alone would not tell the failing row, since "varchar" occurs in several.
        SCOPED_TRACE(std::string(k.declared) + " " + std::to_string(k.odbcType) + " " + std::to_string(k.size));
        const FieldType t = FieldType::fromDescription(QString::fromLatin1(k.declared), k.odbcType, k.size, 0);
        EXPECT_EQ(t.type, k.type);
        EXPECT_EQ(t.definedSize, k.definedSize);
    }
}
