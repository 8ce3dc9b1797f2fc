/*
 * Appends the failure's record, then answers ResumeNext so that the calling procedure continues.
 */
#include "listener/shell/GeneralRoutines.h"

#include "listener/shell/ErrorRecord.h"

#include "platform/vb/StepRunner.h"

namespace GeneralRoutines {

int ErrorHandler(const QString& label)
{
    listener::writeErrorRecord(label);
    return vb::ResumeNext;
}

} // namespace GeneralRoutines
