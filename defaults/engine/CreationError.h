#pragma once
#include "platform/vb/Error.h"

#include <QString>

#include <cstdint>

namespace defaults {

// How a failure inside a record creation reaches the client.
//
// Number: the caught number plus 0x80040000 (FACILITY_ITF), as a checked signed 32-bit sum.
// The sum overflows only for numbers below -0x40000, which are already HRESULTs (a database
// provider's own failures); they are passed on unchanged.
int32_t creationErrorNumber(int32_t caught);

// The error a creation stores and CreateRecord raises: the number above, the source
// "qdlDefaults.CreateRecord." + the caught source, and the caught description followed by
// " (<field>)" when a configured field had been reached.
vb::Error creationError(const vb::Error& caught, const QString& currentField);

} // namespace defaults
