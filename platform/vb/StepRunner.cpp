/*
 * Repeats a statement until it completes, the error routine answers something other than
 * ResumeAgain, or the procedure has been left. Once m_left is set it stays set, which turns later
 * steps into no-ops.
 */
#include "platform/vb/StepRunner.h"

#include "platform/vb/Err.h"
#include "platform/vb/Error.h"

#include <utility>

namespace vb {

StepRunner::StepRunner(QString label, ErrorRoutine routine) : m_label(std::move(label)), m_routine(std::move(routine))
{
}

bool StepRunner::step(const std::function<void()>& statement)
{
    while (!m_left) {
        try {
            statement();
            return true;
        } catch (const std::exception& failure) {
            Err().set(toError(failure));
        }
        // The routine runs outside the handler, so that anything it raises is a new failure.
        const int answer = m_routine(m_label);
        // Cleared only after the routine has read the failure, and before a repeat. If the routine
        // throws, this line is skipped.
        Err().Clear();
        if (answer == ResumeNext)
            return false;
        if (answer != ResumeAgain)
            m_left = true;
    }
    return false;
}

bool StepRunner::stepIf(const std::function<bool()>& condition, const std::function<void()>& then,
                        const std::function<void()>& otherwise)
{
    bool value = false;
    // A repeated step evaluates the condition afresh and overwrites value.
    if (!step([&] { value = condition(); }))
        return false;
    if (value)
        then();
    else if (otherwise)
        otherwise();
    return value;
}

} // namespace vb
