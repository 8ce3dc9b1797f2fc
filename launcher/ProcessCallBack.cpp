/*
 * Answers the stop question from a flag on one shared, lazily built object.
 */
#include "launcher/ProcessCallBack.h"

int ProcessCallBack::CheckCancel(int, bn::DWORD)
{
    return StopRequested ? kStopCode : 0;
}

ProcessCallBack& TheProcessCallBack()
{
    static ProcessCallBack callback;
    return callback;
}
