#pragma once
// The launcher's process callback: the runner asks it at every step of a wait whether to
// stop, and "Stop Waiting" makes it answer the stop code.
#include "support/iProcessCallBack.h"

class ProcessCallBack : public bn::iProcessCallBack {
public:
    static constexpr int kStopCode = 0x20E44A4F;

    // The stop code once stopping was asked for, else 0; the arguments are not used.
    int CheckCancel(int reason, bn::DWORD startTick) override;

    bool StopRequested = false;
};

// The program's one callback, made before the windows (first use in main) and kept to the end.
ProcessCallBack& TheProcessCallBack();
