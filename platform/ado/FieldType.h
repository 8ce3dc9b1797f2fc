#pragma once
#include "platform/ado/AdoConstants.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace ado {

// What ADO reports for a column of a given SQL type: its type code, defined size, precision and
// scale (255 where they do not apply), and whether it is a long value.
struct FieldType {
    int32_t type = adVarChar;
    int32_t definedSize = 0;
    uint8_t precision = 255;
    uint8_t numericScale = 255;

    bool isLong() const;
    bool isFixedLength() const;
    bool isText() const;
    bool isBinary() const;
    bool isDate() const;

    // From a declared type as the servers write it: "varchar(50)", "DECIMAL(10,2)", "money",
    // "datetime", "TEXT". Names mean what they mean to SQL Server (so "timestamp" is a row
    // version); SQLite schemas here use SQL Server's names. No value for an unknown name.
    static std::optional<FieldType> fromDeclaredType(const QString& declaredType);

    // From an ODBC SQL type code with the column size and decimal digits the driver reports.
    static FieldType fromOdbcType(int odbcType, int64_t columnSize, int decimalDigits);

    // From a declared type when it is known, else from the ODBC description; a declared type
    // without a size ("varchar" from a driver) takes the size the driver reports.
    static FieldType fromDescription(const QString& declaredType, int odbcType, int64_t columnSize, int decimalDigits);
};

} // namespace ado
