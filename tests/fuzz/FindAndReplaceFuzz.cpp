// FindAndReplace: body NUL search text NUL replacement.
#include "FuzzSupport.h"

#include "common/StringFunctions.h"
#include "platform/vb/Error.h"

using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto part = parts(bytes(data, size), 3);
    const QString body = text(part[0]);
    QString find = text(part[1]);
    const QString replacement = text(part[2]);
    const QString searched = find;
    try {
        const QString result = TNCommon362::StringFunctions().FindAndReplace(body, find, replacement);
        // Unless the replacement brings the search text back each time, none is left.
        if (!searched.isEmpty() && !replacement.contains(searched, Qt::CaseInsensitive))
            require(!result.contains(searched, Qt::CaseInsensitive), "no match is left");
    } catch (const vb::Error&) {
        // 6: a text beyond the 16-bit limit.
    }
    return 0;
}
