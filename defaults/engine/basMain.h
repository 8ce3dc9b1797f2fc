#pragma once
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

namespace ui {
class Form;
}

namespace defaults {

class clsCreateNewRecord;

// The engine's module: its window helpers and the engine's current object.
namespace basMain {

// Puts a window into the topmost band (flag true) or takes it out, without moving or sizing it.
// Answers nonzero when a window was put on top, 0 otherwise; no caller uses the answer.
int32_t SetTopMost(WId hwnd, bool flag);

// The common library's "place form on top of all other forms and applications", which the
// engine's dialogs call on themselves when they load.
void PutWindowOnTop(ui::Form& form);

// The common library's replace-all without regard to letter case, through which the engine
// replaces field tokens. Text that a replacement puts in is not searched again.
QString FindAndReplace(const QString& body, const QString& find, const QString& replacement);

// The current object of this thread: the clsCreateNewRecord through which the engine's dialogs
// reach the engine. Every new object becomes current, and so does an object whose CreateRecord
// starts. When there is none, one is made.
std::shared_ptr<clsCreateNewRecord> CurrentObject();
void setCurrentObject(std::shared_ptr<clsCreateNewRecord> object);

// One creation at a time per thread: a dialog's modal loop lets events in, and a second
// creation started from one of them would take the dialogs and the current object from under
// the first. The scope raises when a creation is already running on this thread.
class CreationScope {
public:
    explicit CreationScope(const QString& member);
    ~CreationScope();
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;
};
// Whether a creation is running on this thread.
bool creationRunning();

// Drops this thread's current object and the engine's forms; the next use makes new ones.
// For tests.
void resetThread();

} // namespace basMain

} // namespace defaults
