#pragma once
#include <QString>

// The module of general routines that the mapping builder window and the user-name lookup share.
namespace GeneralRoutines {

// Error routine: appends a record for the failure in vb::Err() to "Error.log" under `label`
// and answers vb::ResumeNext.
int ErrorHandler(const QString& label);

} // namespace GeneralRoutines
