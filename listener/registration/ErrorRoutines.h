#pragma once
#include <QString>

// The error routines of the listener's modules that log: each appends a record for the failure
// in vb::Err() to "Error.log" under `label` and answers vb::ResumeNext. They live with
// registration, whose routines and mapping builder use them, so that the shell reaches them
// from above and registration needs nothing of the shell.

// The module of general routines that the mapping builder window and the user-name lookup share.
namespace GeneralRoutines {

int ErrorHandler(const QString& label);

} // namespace GeneralRoutines

// The module of routines between the listener and its databases: connection building (in the
// shell) and the checks of document values.
namespace InterfaceRoutines {

int ErrorHandler(const QString& label);

} // namespace InterfaceRoutines
