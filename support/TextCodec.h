#pragma once
// The one conversion between narrow text (UTF-8) and wide text (UTF-16) the library uses in
// place of the system's code-page calls. It is locale-free and lenient: an invalid byte
// sequence or a lone surrogate becomes U+FFFD, so a conversion never fails on data. It keeps
// the system calls' contract:
//   count -1     the text is zero-terminated and the terminator is converted and counted;
//   capacity 0   nothing is written, the answer is the number of units needed;
//   answer 0     failure, with the thread's last error set: invalid parameter (null text,
//                count 0 or below -1, negative capacity) or insufficient buffer.
// Embedded zeros in a counted text are converted like any other character.

namespace bn {

int NarrowToWide(const char* text, int count, char16_t* buffer, int capacity);
int WideToNarrow(const char16_t* text, int count, char* buffer, int capacity);

// Test hook: after `skip` more conversions on this thread, the next `count` fail with an
// invalid-parameter error, as a refusing system call would.
void InjectConversionFailures(unsigned count, unsigned skip = 0);

} // namespace bn
