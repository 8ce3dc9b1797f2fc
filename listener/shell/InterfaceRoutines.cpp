#include "listener/shell/InterfaceRoutines.h"

#include "listener/shell/ErrorRecord.h"

#include "platform/vb/StepRunner.h"

namespace InterfaceRoutines {

int ErrorHandler(const QString& label)
{
    listener::writeErrorRecord(label);
    return vb::ResumeNext;
}

} // namespace InterfaceRoutines
