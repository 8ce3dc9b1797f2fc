#pragma once
#include "platform/vb/Error.h"

namespace listener {

// Whether a failure of the database is temporary: a lock held by another connection or a
// deadlock, a database that cannot be opened (missing, unreachable, refused) or written (read
// only, full). A document that meets one is held for delivery again; any other failure
// (validation, mapping, a value the database refuses) is lasting. The data layer says what
// happened in the error's text, as the database gave it.
bool isTemporaryFailure(const vb::Error& failure);

} // namespace listener
