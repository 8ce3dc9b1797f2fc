#pragma once
// The conversion between narrow text (UTF-8) and wide text (UTF-16) the library uses in place
// of the system's code-page calls: the system's one converter (win32 toWide/toNarrow), so it is
// locale-free and lenient and replaces bad input as every other part does. It keeps the system
// calls' contract:
//   count -1     the text is zero-terminated and the terminator is converted and counted;
//   capacity 0   nothing is written, the answer is the number of units needed;
//   answer 0     failure, with the thread's last error set: invalid parameter (null text,
//                count 0 or below -1, negative capacity) or insufficient buffer.
// Embedded zeros in a counted text are converted like any other character.

namespace bn {

int NarrowToWide(const char* text, int count, char16_t* buffer, int capacity);
int WideToNarrow(const char16_t* text, int count, char* buffer, int capacity);

// Decides, before each conversion on this thread, whether the conversion is refused with an
// invalid-parameter error, as the system calls may refuse one. None is installed normally;
// callers that must show what happens on a refusal install one for a scope.
class ConversionGate {
public:
    virtual ~ConversionGate() = default;
    virtual bool refuses() = 0;
};

// Makes a gate current on this thread for its lifetime and puts the previous one back.
class ScopedConversionGate {
public:
    explicit ScopedConversionGate(ConversionGate& gate);
    ~ScopedConversionGate();
    ScopedConversionGate(const ScopedConversionGate&) = delete;
    ScopedConversionGate& operator=(const ScopedConversionGate&) = delete;

private:
    ConversionGate* m_previous;
};

} // namespace bn
