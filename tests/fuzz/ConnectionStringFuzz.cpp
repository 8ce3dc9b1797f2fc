// Connection strings: reading, writing back and masking.
#include "FuzzSupport.h"

#include "platform/ado/ConnectionString.h"
#include "platform/vb/Error.h"

using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = text(bytes(data, size));
    // Masking answers for any text, and within a few times its length.
    const QString masked = ado::ConnectionString::mask(input);
    require(masked.size() <= 4 * input.size() + 16, "the masked text stays small");
    // Masked text masks to itself: each value stays where and as it stood, only secrets change.
    require(ado::ConnectionString::mask(masked) == masked, "masking what is masked changes nothing");
    try {
        const ado::ConnectionString read = ado::ConnectionString::parse(input);
        const ado::ConnectionString again = ado::ConnectionString::parse(read.toString());
        require(again.entries() == read.entries(), "a connection string reads back whole");
    } catch (const vb::Error&) {
        // Not a connection string.
    }
    return 0;
}
