/*
 * Converts a whole text in one step and then feeds the result unit by unit to a Sink, which either
 * stores and counts or just counts. Both directions take the same path: check the arguments, ask
 * the thread's gate, find the length, convert, and let finish() turn the sink's state into a count
 * or an error.
 */
#include "support/TextCodec.h"

#include "platform/win32/LastError.h"
#include "platform/win32/WideText.h"

#include <climits>
#include <cstdint>

namespace bn {

namespace {

thread_local ConversionGate* t_gate = nullptr;

int fail(win32::LONG error)
{
    win32::SetLastError(static_cast<win32::DWORD>(error));
    return 0;
}

// Callers test their arguments first, so the gate is not asked about a call that is already
// invalid.
bool refused()
{
    return t_gate && t_gate->refuses();
}

// Writes into the buffer while it has room, and counts either way.
template <class C>
class Sink {
public:
    // Capacity 0 drops the buffer pointer, which puts the sink in counting mode.
    Sink(C* buffer, int capacity) : m_buffer(capacity > 0 ? buffer : nullptr), m_capacity(capacity) { }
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

template <class C>
int64_t unitsToConvert(const C* text, int count)
{
    if (count != -1)
        return count;
    // A 64-bit count leaves room for the added terminator even when the text has INT_MAX units.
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
    // Units stored before the overflow stay in the buffer: "abc" with count -1 and capacity 3
    // leaves all three letters there, yet answers 0 because the terminator did not fit.
    if (sink.overflow())
        return fail(win32::error::INSUFFICIENT_BUFFER);
    return sink.count();
}

} // namespace

int NarrowToWide(const char* text, int count, char16_t* buffer, int capacity)
{
    if (!checkArguments(text, count, buffer, capacity) || refused())
        return fail(win32::error::INVALID_PARAMETER);
    const int64_t end = unitsToConvert(text, count);
    const std::u16string wide = win32::toWide(std::string_view(text, static_cast<size_t>(end)));
    Sink<char16_t> sink(buffer, capacity);
    for (size_t i = 0; i < wide.size() && !sink.overflow(); ++i)
        sink.put(wide[i]);
    return finish(sink);
}

int WideToNarrow(const char16_t* text, int count, char* buffer, int capacity)
{
    if (!checkArguments(text, count, buffer, capacity) || refused())
        return fail(win32::error::INVALID_PARAMETER);
    const int64_t end = unitsToConvert(text, count);
    const std::string narrow = win32::toNarrow(std::u16string_view(text, static_cast<size_t>(end)));
    Sink<char> sink(buffer, capacity);
    for (size_t i = 0; i < narrow.size() && !sink.overflow(); ++i)
        sink.put(narrow[i]);
    return finish(sink);
}

ScopedConversionGate::ScopedConversionGate(ConversionGate& gate) : m_previous(t_gate)
{
    t_gate = &gate;
}

ScopedConversionGate::~ScopedConversionGate()
{
    // Nested gates have to end in reverse order of creation, or a gate that has already ended
    // could become current again.
    t_gate = m_previous;
}

} // namespace bn
