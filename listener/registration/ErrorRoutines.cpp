/*
 * Both routines write the record before they answer, and the vb::ResumeNext they return lets a
 * vb::StepRunner go on with the step after the failed one.
 */
#include "listener/registration/ErrorRoutines.h"

#include "listener/registration/ErrorRecord.h"

#include "platform/vb/StepRunner.h"

namespace GeneralRoutines {

int ErrorHandler(const QString& label)
{
    listener::writeErrorRecord(label);
    return vb::ResumeNext;
}

} // namespace GeneralRoutines

namespace InterfaceRoutines {

int ErrorHandler(const QString& label)
{
    listener::writeErrorRecord(label);
    return vb::ResumeNext;
}

} // namespace InterfaceRoutines
