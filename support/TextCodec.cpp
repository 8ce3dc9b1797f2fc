#include "support/TextCodec.h"

#include "platform/win32/LastError.h"

#include <climits>
#include <cstdint>

namespace bn {

namespace {

thread_local ConversionGate* t_gate = nullptr;

constexpr char32_t kReplacement = 0xFFFD;

int fail(win32::LONG error)
{
    win32::SetLastError(static_cast<win32::DWORD>(error));
    return 0;
}

bool refused()
{
    return t_gate && t_gate->refuses();
}

// Writes into the buffer while it has room, and counts either way.
template <class C>
class Sink {
public:
    Sink(C* buffer, int capacity)
        : m_buffer(capacity > 0 ? buffer : nullptr)
        , m_capacity(capacity)
    {
    }
    void put(C unit)
    {
        if (m_count == INT_MAX) { // the answer must fit the int count
            m_overflow = true;
            return;
        }
        if (m_buffer) {
            if (m_count >= m_capacity) {
                m_overflow = true;
                return;
            }
            m_buffer[m_count] = unit;
        }
        ++m_count;
    }
    bool overflow() const { return m_overflow; }
    int count() const { return m_count; }

private:
    C* m_buffer;
    int m_capacity;
    int m_count = 0;
    bool m_overflow = false;
};

// Decodes one character at text[i], at most `end` bytes long, and advances i. An ill-formed
// sequence yields one U+FFFD for its longest valid beginning.
char32_t decodeUtf8(const unsigned char* text, int64_t end, int64_t& i)
{
    const unsigned char b0 = text[i++];
    if (b0 < 0x80)
        return b0;
    int trailing = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t cp = 0;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        trailing = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        trailing = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            low = 0xA0; // overlong
        else if (b0 == 0xED)
            high = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        trailing = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            low = 0x90; // overlong
        else if (b0 == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return kReplacement;
    }
    for (int k = 0; k < trailing; ++k) {
        if (i >= end)
            return kReplacement;
        const unsigned char b = text[i];
        if (b < low || b > high)
            return kReplacement;
        cp = cp << 6 | (b & 0x3F);
        ++i;
        low = 0x80;
        high = 0xBF;
    }
    return cp;
}

void putUtf16(Sink<char16_t>& out, char32_t cp)
{
    if (cp < 0x10000) {
        out.put(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.put(static_cast<char16_t>(0xD800 | (cp >> 10)));
        out.put(static_cast<char16_t>(0xDC00 | (cp & 0x3FF)));
    }
}

void putUtf8(Sink<char>& out, char32_t cp)
{
    auto put = [&out](uint32_t byte) { out.put(static_cast<char>(static_cast<unsigned char>(byte))); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | cp >> 6);
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | cp >> 12);
        put(0x80 | (cp >> 6 & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | cp >> 18);
        put(0x80 | (cp >> 12 & 0x3F));
        put(0x80 | (cp >> 6 & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
}

template <class C>
int64_t unitsToConvert(const C* text, int count)
{
    if (count != -1)
        return count;
    int64_t n = 0;
    while (text[n] != 0)
        ++n;
    return n + 1; // the terminator is converted too
}

template <class In, class Out>
bool checkArguments(const In* text, int count, const Out* buffer, int capacity)
{
    return text && count != 0 && count >= -1 && capacity >= 0 && (capacity == 0 || buffer);
}

template <class C>
int finish(const Sink<C>& sink)
{
    if (sink.overflow())
        return fail(win32::error::INSUFFICIENT_BUFFER);
    return sink.count();
}

} // namespace

int NarrowToWide(const char* text, int count, char16_t* buffer, int capacity)
{
    if (!checkArguments(text, count, buffer, capacity) || refused())
        return fail(win32::error::INVALID_PARAMETER);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const int64_t end = unitsToConvert(text, count);
    Sink<char16_t> sink(buffer, capacity);
    for (int64_t i = 0; i < end && !sink.overflow();)
        putUtf16(sink, decodeUtf8(bytes, end, i));
    return finish(sink);
}

int WideToNarrow(const char16_t* text, int count, char* buffer, int capacity)
{
    if (!checkArguments(text, count, buffer, capacity) || refused())
        return fail(win32::error::INVALID_PARAMETER);
    const int64_t end = unitsToConvert(text, count);
    Sink<char> sink(buffer, capacity);
    for (int64_t i = 0; i < end && !sink.overflow(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < end && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        putUtf8(sink, cp);
    }
    return finish(sink);
}

ScopedConversionGate::ScopedConversionGate(ConversionGate& gate) : m_previous(t_gate)
{
    t_gate = &gate;
}

ScopedConversionGate::~ScopedConversionGate()
{
    t_gate = m_previous;
}

} // namespace bn
