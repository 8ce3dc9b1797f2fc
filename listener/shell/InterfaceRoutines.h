#pragma once
#include "listener/registration/ErrorRoutines.h"

#include <QString>

class QWidget;

// The module of routines between the listener and its databases: connection building here; its
// error routine and the checks of document values are registration's (ErrorRoutines.h).
namespace InterfaceRoutines {

// Opens the data link dialog, owned by `owner`, over a connection string: for a new connection
// when it is empty, else for editing it. Answers the string the dialog built or edited; the
// given string when an edit is cancelled; "" when a new connection is cancelled, which leaves
// no connection to read and so writes one "Error.log" record. Every failed step is recorded
// and the next one runs.
QString BuildConnection(const QString& connectionString, QWidget* owner = nullptr);

} // namespace InterfaceRoutines
