#pragma once
#include <QString>

#include <functional>

namespace vb {

// What an error routine answers for a failed statement.
enum ErrorAnswer : int {
    ResumeAgain = 1, // run the failed statement again (VB's Resume)
    ResumeNext = 2, // go on with the next statement (Resume Next)
    // any other answer leaves the procedure (Exit Sub)
};

// An error routine: takes the failing procedure's label ("frmMain.LoadControl") and reads the
// failure from Err().
using ErrorRoutine = std::function<int(const QString& label)>;

// Runs a procedure whose errors go to an error routine, statement by statement:
//
//     void frmMain::LoadControl()
//     {
//         vb::StepRunner proc(u"frmMain.LoadControl"_s, [this](const QString& label) { return ErrorHandler(label); });
//         proc.step([&] { rs = m_connection.Execute(sql); });
//         proc.stepIf([&] { return !rs.EOF(); }, [&] {
//             proc.step([&] { lstControl->addRow(rs.field(u"Name"_s)); });
//         });
//         proc.step([&] { rs.Close(); });
//     }
//
// A failing statement (a vb::Error or any std::exception) is recorded in Err(), the routine is
// called with the label, Err() is cleared, and the answer decides: repeat the statement, go on,
// or leave the procedure, after which every step does nothing (the procedure may test left()).
// Only statements that can fail need to be steps. An exception raised by the routine itself is
// not caught: it leaves the procedure and reaches the caller.
class StepRunner {
public:
    // The routine must be callable.
    StepRunner(QString label, ErrorRoutine routine);

    const QString& label() const { return m_label; }

    // True when the statement completed; false when it failed or the procedure has been left.
    bool step(const std::function<void()>& statement);

    // An If statement whose condition is a step. When the condition fails, the whole If is
    // skipped: neither branch runs (VB would have run the first branch). The branches are plain
    // code whose failing statements are steps of their own. Returns the condition's value, false
    // when it failed.
    bool stepIf(const std::function<bool()>& condition, const std::function<void()>& then,
                const std::function<void()>& otherwise = {});

    // True once an answer other than 1 or 2 has left the procedure.
    bool left() const { return m_left; }

private:
    QString m_label;
    ErrorRoutine m_routine;
    bool m_left = false;
};

} // namespace vb
