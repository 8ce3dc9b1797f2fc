// VB's number and date text and Format. The first byte chooses:
//   'n'  the rest as number text (CDbl, Val, IsNumeric), 'd' as date text (CDate, IsDate);
//   'f'  Format of a text value: value NUL pattern;
//   'D', 'T'  Format and CStr of a Double or a Date whose 8 bytes follow, then the pattern.
#include "FuzzSupport.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"

#include <cmath>
#include <cstring>

using namespace quorvane::fuzz;

namespace {

void formatAndShow(const vb::Variant& value, const QString& pattern)
{
    try {
        vb::Format(value, pattern);
    } catch (const vb::Error&) {
    }
    try {
        vb::CStr(value);
        // Only a finite number has a text ("INF" or "NAN" would be misread later). The largest
        // doubles' 15-digit text rounds past the largest double, as VB's does, so reading it
        // back may overflow.
        if (value.kind() == vb::Variant::Kind::Double)
            require(std::isfinite(value.doubleValue()), "only a finite number has a text");
    } catch (const vb::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view rest = bytes(data + 1, size - 1);
    try {
        switch (data[0]) {
        case 'n': {
            const vb::Variant value(text(rest));
            vb::Val(text(rest));
            if (vb::IsNumeric(value))
                vb::CDbl(value);
            break;
        }
        case 'd': {
            const vb::Variant value(text(rest));
            if (vb::IsDate(value))
                vb::CStr(vb::Variant(vb::CDate(value)));
            break;
        }
        case 'f': {
            const auto part = parts(rest, 2);
            formatAndShow(vb::Variant(text(part[0])), text(part[1]));
            break;
        }
        case 'D':
        case 'T': {
            double number = 0;
            if (rest.size() < sizeof number)
                return 0;
            std::memcpy(&number, rest.data(), sizeof number);
            const QString pattern = text(rest.substr(sizeof number));
            formatAndShow(data[0] == 'D' ? vb::Variant(number) : vb::Variant(vb::Date(number)), pattern);
            break;
        }
        default: break;
        }
    } catch (const vb::Error&) {
        // The VB errors are the answers; any other exception is a finding.
    }
    return 0;
}
