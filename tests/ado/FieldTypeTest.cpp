#include "platform/ado/FieldType.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(FieldTypeTest, DeclaredTypesGiveAdosTypeCodesAndSizes)
{
    struct Case {
        const char* declared;
        int32_t type;
        int32_t size;
        int precision;
        int scale;
    };
    const Case cases[] = {
        {"varchar(50)", adVarChar, 50, 255, 255},      {"VARCHAR ( 20 )", adVarChar, 20, 255, 255},
        {"varchar(max)", adLongVarChar, adLongSize, 255, 255}, {"nvarchar(10)", adVarWChar, 10, 255, 255},
        {"char(2)", adChar, 2, 255, 255},              {"text", adLongVarChar, adLongSize, 255, 255},
        {"ntext", adLongVarWChar, 1073741823, 255, 255}, {"int", adInteger, 4, 10, 255},
        {"INTEGER", adInteger, 4, 10, 255},            {"smallint", adSmallInt, 2, 5, 255},
        {"tinyint", adUnsignedTinyInt, 1, 3, 255},     {"bigint", adBigInt, 8, 19, 255},
        {"bit", adBoolean, 2, 255, 255},               {"float", adDouble, 8, 15, 255},
        {"money", adCurrency, 8, 19, 4},               {"DECIMAL(10,2)", adNumeric, 19, 10, 2},
        {"numeric", adNumeric, 19, 18, 0},             {"datetime", adDBTimeStamp, 16, 23, 3},
        {"uniqueidentifier", adGUID, 16, 255, 255},    {"binary(8)", adBinary, 8, 255, 255},
        {"varbinary(max)", adLongVarBinary, adLongSize, 255, 255}, {"timestamp", adBinary, 8, 255, 255},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.declared);
        const auto t = FieldType::fromDeclaredType(QString::fromLatin1(k.declared));
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->type, k.type);
        EXPECT_EQ(t->definedSize, k.size);
        EXPECT_EQ(t->precision, k.precision);
        EXPECT_EQ(t->numericScale, k.scale);
    }
    EXPECT_FALSE(FieldType::fromDeclaredType(QString()).has_value());
    EXPECT_FALSE(FieldType::fromDeclaredType(QStringLiteral("geography")).has_value());
}
