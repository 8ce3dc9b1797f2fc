#pragma once
#include <compare>
#include <cstdint>

namespace vb {

// VB's Currency: a 64-bit integer counting ten-thousandths, so money columns keep four exact
// decimals. Range -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromScaled(int64_t tenThousandths)
    {
        Currency c;
        c.m_scaled = tenThousandths;
        return c;
    }

    // Rounds to four decimals, half to even; raises error 6 outside the range.
    static Currency fromDouble(double value);

    constexpr int64_t scaled() const { return m_scaled; }
    double toDouble() const { return static_cast<double>(m_scaled) / Scale; }

    friend constexpr auto operator<=>(Currency, Currency) = default;

private:
    int64_t m_scaled = 0;
};

} // namespace vb
