#pragma once
// GetPrivateProfileStringA and GetPrivateProfileIntA: values of an INI file, read from the
// file afresh at every call (nothing is cached, so an edit shows at the next read).
//
// How the file is read:
//   - "[name]" lines open a section; "key=value" lines hold values. Only "=" separates a key
//     from its value, and lines without one hold no value.
//   - Section and key names match without regard to ASCII letter case; values keep their
//     bytes exactly as written (no code-page conversion).
//   - Blanks and tabs around section names, keys and values are dropped; a value wrapped in a
//     matching pair of double or single quotes loses the pair.
//   - There are no comments after a value: "a=1 ;x" is "1 ;x". A line whose first character
//     is ";" never matches a key.
//   - The first section and the first key of a name win.
//   - Lines end with LF or CR LF; a UTF-8 byte-order mark at the start is skipped.
// The file name is a Windows path (mapped by nativePath); a bare file name is looked for in
// the Windows folder, the folder above the system folder.
#include "platform/win32/Types.h"

namespace win32 {

// Copies the value of `key` in `section` into `buffer` (`size` units, terminator included)
// and answers the units copied without the terminator. A value that does not fit is cut to
// size - 1 units. A missing file, section or key gives `defaultValue` (null: the empty text)
// without its trailing blanks; a key present with an empty value gives the empty text. Last
// error: 2 when the file cannot be read. A null section or key, a null buffer or size 0
// answer 0 with ERROR_INVALID_PARAMETER (the name lists of the Windows call are not offered).
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                               const char* fileName);

// The value read as an unsigned number: optional blanks, an optional minus sign, then decimal
// digits, or hexadecimal ones after "0x"/"0X", up to the first other character; a value
// without leading digits is 0 and a negative one 0. A missing or empty value gives
// `defaultValue`.
UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue, const char* fileName);

} // namespace win32
