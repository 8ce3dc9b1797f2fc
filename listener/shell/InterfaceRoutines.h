#pragma once
#include <QString>

// The module of routines between the listener and its databases: connection building and the
// checks of document values.
namespace InterfaceRoutines {

// Error routine: appends a record for the failure in vb::Err() to "Error.log" under `label`
// and answers vb::ResumeNext.
int ErrorHandler(const QString& label);

} // namespace InterfaceRoutines
