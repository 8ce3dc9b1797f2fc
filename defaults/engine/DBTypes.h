#pragma once
#include <cstdint>

namespace defaults {

// The server kind behind the client's connection (clsCreateNewRecord.DBType). Only SQLServer
// switches on the permission check before an insert and the comparison of record types.
enum DBTypes : int32_t {
    SQLServer = 1,
    Oracle = 2,
};

} // namespace defaults
