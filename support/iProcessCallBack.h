#pragma once
// What a caller of RunProcessAndWait is asked while it waits. The object lives on the
// caller's stack or for the program's life and counts no references.
#include "support/UnkImpl.h"

namespace bn {

class iProcessCallBack : public iStackUnk_impl {
public:
    // Asked at every step of the wait. `reason` is kPollingPass before and after the
    // window messages are dispatched and kMessageDispatched right after each message;
    // `startTick` is the tick count taken when the wait began. 0 goes on waiting; any other
    // value stops the wait and becomes its result.
    virtual int CheckCancel(int reason, DWORD startTick)
    {
        (void)reason, (void)startTick;
        return 0;
    }
    // A step of the wait to show; by default nothing is shown.
    virtual void Progress(const char* text, const char* detail, int number) { (void)text, (void)detail, (void)number; }

    static constexpr int kPollingPass = 2;
    static constexpr int kMessageDispatched = 4;
};

} // namespace bn
