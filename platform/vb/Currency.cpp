#include "platform/vb/Currency.h"

#include "platform/vb/Error.h"

#include <cmath>

namespace vb {

Currency Currency::fromDouble(double value)
{
    const double scaled = std::nearbyint(value * Scale);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
        throw Error(6);
    return fromScaled(static_cast<int64_t>(scaled));
}

} // namespace vb
