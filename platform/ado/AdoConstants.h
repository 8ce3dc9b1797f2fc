/*
 * Names ADO's numeric constants so that code can use them without ADO's own headers; the values
 * are fixed by ADO and must not be renumbered.
 */
#pragma once
#include <cstdint>

namespace ado {

// The ADO enumeration values that code above this layer names.

enum ObjectStateEnum : int32_t {
    adStateClosed = 0,
    adStateOpen = 1,
};

enum DataTypeEnum : int32_t {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adDecimal = 14,
    adTinyInt = 16,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adNumeric = 131,
    adDBTimeStamp = 135,
    adChapter = 136,
    adVarChar = 200,
    adLongVarChar = 201,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

// Bits that can be combined, so test them with & and not with ==. A field with both
// adFldIsNullable and adFldMayBeNull carries 0x20 + 0x40 = 0x60.
enum FieldAttributeEnum : int32_t {
    adFldUpdatable = 0x4,
    adFldUnknownUpdatable = 0x8,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldKeyColumn = 0x8000,
};

// Zero is a real cursor type here, so "not specified" needs -1; a zeroed variable means
// forward-only.
enum CursorTypeEnum : int32_t {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : int32_t {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum SchemaEnum : int32_t {
    adSchemaColumns = 4,
    adSchemaPrimaryKeys = 28,
};

// Sizes that ADO reports for long values.
constexpr int32_t adLongSize = 2147483647;

} // namespace ado
