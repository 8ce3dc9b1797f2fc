#pragma once
// A conversion gate for the support library's tests: it refuses the conversions a test names,
// as a refusing system call would, and is current on the thread while it lives.
#include "support/TextCodec.h"

namespace bn::test {

class RefusedConversions : public ConversionGate {
public:
    RefusedConversions() : m_use(*this) { }

    // After `skip` more conversions, the next `count` are refused.
    void refuse(unsigned count, unsigned skip = 0)
    {
        m_count = count;
        m_skip = skip;
    }

    bool refuses() override
    {
        if (m_count == 0)
            return false;
        if (m_skip > 0) {
            --m_skip;
            return false;
        }
        --m_count;
        return true;
    }

private:
    unsigned m_count = 0;
    unsigned m_skip = 0;
    ScopedConversionGate m_use;
};

} // namespace bn::test
