/*
 * Holds what the engine keeps per thread, the current object and the flag of a running creation,
 * beside a few window and text helpers. CreationScope sets and clears the flag;
 * clsCreateNewRecord::create reads it through creationRunning to decide whether a new object may
 * become current. As the state is thread-local, creations on two threads do not block each other.
 */
#include "defaults/engine/basMain.h"

#include "defaults/engine/CreationError.h"
#include "defaults/engine/ReadingConnection.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/fdlgCreateSelect.h"
#include "defaults/engine/fdlgCreatingRecord.h"
#include "defaults/engine/frmPromptForRecordType.h"

#include "platform/ui/Form.h"
#include "platform/ui/WindowFunctions.h"
#include "platform/vb/Error.h"

#include "common/GlobalObjects.h"

namespace defaults::basMain {

namespace {

struct ThreadState {
    std::shared_ptr<clsCreateNewRecord> current;
    bool creating = false;
};

ThreadState& state()
{
    thread_local ThreadState s;
    return s;
}

} // namespace

int32_t SetTopMost(WId hwnd, bool flag)
{
    const bool found = ui::setTopmost(hwnd, flag);
    return flag && found ? 1 : 0;
}

void PutWindowOnTop(ui::Form& form)
{
    TNCommon362::globalObject<TNCommon362::FormFunctions>()->PutWindowOnTop(&form);
}

QString FindAndReplace(const QString& body, const QString& find, const QString& replacement)
{
    QString item = find;
    return TNCommon362::globalObject<TNCommon362::StringFunctions>()->FindAndReplace(body, item, replacement);
}

std::shared_ptr<clsCreateNewRecord> CurrentObject()
{
    // create makes its object current by itself, except while a creation runs; the assignment here
    // covers that case too.
    if (!state().current)
        state().current = clsCreateNewRecord::create();
    return state().current;
}

void setCurrentObject(std::shared_ptr<clsCreateNewRecord> object)
{
    state().current = std::move(object);
}

CreationScope::CreationScope(const QString& member)
{
    // The check comes before the flag is set: a constructor that throws runs no destructor, so a
    // refused scope leaves the flag of the running creation in place.
    if (state().creating)
        throw vb::Error(creationErrorNumber(5),
                        QStringLiteral("A record is already being created on this thread; %1 must wait until it has "
                                       "finished")
                            .arg(member),
                        QStringLiteral("qdlDefaults.") + member);
    state().creating = true;
}

CreationScope::~CreationScope()
{
    state().creating = false;
}

bool creationRunning()
{
    return state().creating;
}

void resetThread()
{
    fdlgCreatingRecord::resetDefault();
    frmPromptForRecordType::resetDefault();
    fdlgCreateSelect::resetDefault();
    state().current.reset();
    state().creating = false;
    ReadingConnection::drop();
}

} // namespace defaults::basMain
