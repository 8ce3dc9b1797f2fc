#pragma once
#include "listener/registration/Destination.h"

#include <QString>

#include <cstdint>

namespace listener {

// The listener's settings that registration works with, as the main window holds them.
struct RegistrationSettings {
    // Where records go: the current destination with its connection and application code.
    Destination destination;
    // The folder of the mapping templates and the registration log, as stored.
    QString templateStore;
    // Non-zero: over-long text is cut to the column's size; 0: it is refused.
    uint8_t truncateStrings = 0;
    // The data dictionary: whether it is installed (1) and where it is.
    uint8_t ddInstalled = 0;
    QString ddConnectionString;
    // The record type whose defaults create new records; empty when none is chosen.
    QString recordType;
};

} // namespace listener
