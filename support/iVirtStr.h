/*
 * Declares the string interface from a single operation list, which both the class body and the
 * slot count below are made from. An implementation supplies four operations: GetLength, IsEmpty,
 * GetNarrow and GetWide. The OP entries have shared bodies in iVirtStr.cpp that work through those
 * four, and the Com entries wrap the plain ones for callers that cannot take an exception. A
 * string class therefore changes copying, comparing and character access together by overriding a
 * length or Raw getter, without touching those operations.
 */
#pragma once
// The library's string interface: one text in a narrow (UTF-8 bytes) and a wide (UTF-16
// units) form, reference counted like a COM object. Implementations keep the form they were
// made from and make the other on first demand. Strings cross module boundaries, so the
// operation order is fixed; reserved slots trap and spares answer constants.
//
// Lengths exclude the terminator; narrow lengths count bytes, wide lengths UTF-16 units;
// GetLength counts in the units of the form the string was made from. A null string (made
// from a null pointer) is also empty; its getters still answer an empty text, only the
// *OrNull getters (and tVirtStr's Raw getters) answer null. Text pointers belong to the
// string. Failures are bare texts (see ThrowText.h); the Com* forms throw nothing.
#include "support/InterfaceId.h"
#include "support/InterfaceTable.h"
#include "support/RetPtr.h"

#include <cstdint>

namespace bn {

// Carries no data; shared by the string classes.
struct stVirtStr { };

// Declared ahead of the list, whose entries name it in their signatures. The list takes five
// macros and applies one to each entry, so its user decides what an entry becomes. UNKNOWN marks
// the three COM operations, RESERVED a trapping slot, DEFAULT an operation with the constant it
// answers, ABSTRACT one an implementation must write, and OP one with a body in iVirtStr.cpp. The
// position of an entry is part of the contract with other modules: GetWideLength is the eighth
// because three COM operations and four reserved slots come before it. A new operation must not be
// put between existing ones.
class iVirtStr;

// clang-format off
#define BN_IVIRTSTR_OPERATIONS(UNKNOWN, RESERVED, DEFAULT, ABSTRACT, OP)                           \
    UNKNOWN(QueryInterface) UNKNOWN(AddRef) UNKNOWN(Release)                                        \
    RESERVED(0) RESERVED(1) RESERVED(2) RESERVED(3)                                                 \
    OP(uint32_t, GetWideLength, ())                                                                 \
    OP(uint32_t, GetNarrowLength, ())                                                               \
    DEFAULT(int32_t, Spare1, (int32_t), 0)                                                          \
    DEFAULT(int32_t, Spare2, (int32_t), 0)                                                          \
    ABSTRACT(uint32_t, GetLength, ())                                                               \
    ABSTRACT(bool, IsEmpty, ())                                                                     \
    DEFAULT(bool, IsNull, (), false)                                                                \
    DEFAULT(int32_t, GetImplCode, (), 0)                                                            \
    OP(uint32_t, CopyNarrow, (char* buffer, uint32_t capacity))                                     \
    OP(uint32_t, CopyNarrowZ, (char* buffer, uint32_t capacity))                                    \
    OP(uint32_t, CopyWide, (char16_t* buffer, uint32_t capacity))                                   \
    OP(uint32_t, CopyWideZ, (char16_t* buffer, uint32_t capacity))                                  \
    OP(uint32_t, CopyNarrowPart, (char* buffer, uint32_t start, uint32_t count))                    \
    OP(uint32_t, CopyNarrowPartZ, (char* buffer, uint32_t start, uint32_t count))                   \
    OP(uint32_t, CopyWidePart, (char16_t* buffer, uint32_t start, uint32_t count))                  \
    OP(uint32_t, CopyWidePartZ, (char16_t* buffer, uint32_t start, uint32_t count))                 \
    OP(char, GetNarrowChar, (uint32_t index))                                                       \
    OP(char16_t, GetWideChar, (uint32_t index))                                                     \
    RESERVED(128) RESERVED(129) RESERVED(130) RESERVED(131)                                         \
    RESERVED(132) RESERVED(133) RESERVED(134) RESERVED(135)                                         \
    OP(bool, EqualsNarrow, (const char* text, uint32_t length))                                     \
    OP(bool, EqualsNarrow, (const char* text))                                                      \
    OP(bool, EqualsWide, (const char16_t* text, uint32_t length))                                   \
    OP(bool, EqualsWide, (const char16_t* text))                                                    \
    OP(bool, Equals, (iVirtStr* other))                                                             \
    RESERVED(8) RESERVED(9) RESERVED(10) RESERVED(11)                                               \
    OP(bool, EqualsNarrowNoCase, (const char* text, uint32_t length))                               \
    OP(bool, EqualsNarrowNoCase, (const char* text))                                                \
    OP(bool, EqualsWideNoCase, (const char16_t* text, uint32_t length))                             \
    OP(bool, EqualsWideNoCase, (const char16_t* text))                                              \
    OP(bool, EqualsNoCase, (iVirtStr* other))                                                       \
    RESERVED(16) RESERVED(17) RESERVED(18) RESERVED(19)                                             \
    OP(ValidRetPtr<iVirtStr>, Clone, ())                                                            \
    ABSTRACT(const char*, GetNarrow, ())                                                            \
    ABSTRACT(const char16_t*, GetWide, ())                                                          \
    OP(const char*, GetNarrowRaw, ())                                                               \
    OP(const char16_t*, GetWideRaw, ())                                                             \
    RESERVED(24) RESERVED(25) RESERVED(26) RESERVED(27)                                             \
    RESERVED(28) RESERVED(29) RESERVED(30) RESERVED(31)                                             \
    OP(RetPtr<iVirtStr>, ComClone, ())                                                              \
    OP(const char*, ComGetNarrow, ())                                                               \
    OP(const char16_t*, ComGetWide, ())                                                             \
    OP(const char*, ComGetNarrowRaw, ())                                                            \
    OP(const char16_t*, ComGetWideRaw, ())                                                          \
    OP(uint32_t, ComGetLength, (int32_t unused))                                                    \
    OP(HRESULT, ComCopyNarrow, (char* buffer, uint32_t capacity, uint32_t* copied = nullptr))       \
    OP(HRESULT, ComCopyNarrowZ, (char* buffer, uint32_t capacity, uint32_t* copied = nullptr))      \
    OP(HRESULT, ComCopyWide, (char16_t* buffer, uint32_t capacity, uint32_t* copied = nullptr))     \
    OP(HRESULT, ComCopyWideZ, (char16_t* buffer, uint32_t capacity, uint32_t* copied = nullptr))    \
    OP(HRESULT, ComCopyNarrowPart, (char* buffer, uint32_t start, uint32_t count, uint32_t* copied = nullptr))    \
    OP(HRESULT, ComCopyNarrowPartZ, (char* buffer, uint32_t start, uint32_t count, uint32_t* copied = nullptr))   \
    OP(HRESULT, ComCopyWidePart, (char16_t* buffer, uint32_t start, uint32_t count, uint32_t* copied = nullptr))  \
    OP(HRESULT, ComCopyWidePartZ, (char16_t* buffer, uint32_t start, uint32_t count, uint32_t* copied = nullptr)) \
    OP(HRESULT, ComEqualsNarrow, (const char* text, uint32_t length))                               \
    OP(HRESULT, ComEqualsNarrow, (const char* text))                                                \
    OP(HRESULT, ComEqualsWide, (const char16_t* text, uint32_t length))                             \
    OP(HRESULT, ComEqualsWide, (const char16_t* text))                                              \
    OP(HRESULT, ComEqualsNarrowNoCase, (const char* text, uint32_t length))                         \
    OP(HRESULT, ComEqualsNarrowNoCase, (const char* text))                                          \
    OP(HRESULT, ComEqualsWideNoCase, (const char16_t* text, uint32_t length))                       \
    OP(HRESULT, ComEqualsWideNoCase, (const char16_t* text))                                        \
    OP(HRESULT, ComGetNarrowChar, (uint32_t index, char* character))                                \
    OP(HRESULT, ComGetWideChar, (uint32_t index, char16_t* character))                              \
    DEFAULT(bool, Spare3, (), true)                                                                 \
    DEFAULT(int32_t, Spare4, (), 0)                                                                 \
    DEFAULT(int32_t, Spare5, (), 0)                                                                 \
    DEFAULT(int32_t, Spare6, (), 0)                                                                 \
    DEFAULT(int32_t, Spare7, (), 0)                                                                 \
    OP(const char*, GetNarrowOrNull, ())                                                            \
    OP(const char16_t*, GetWideOrNull, ())                                                          \
    DEFAULT(int32_t, Spare8, (), 0)                                                                 \
    DEFAULT(int32_t, Spare9, (), 0)                                                                 \
    DEFAULT(int32_t, Spare10, (), 0)                                                                \
    RESERVED(37) RESERVED(38) RESERVED(39)                                                          \
    RESERVED(64) RESERVED(65) RESERVED(66) RESERVED(67) RESERVED(68) RESERVED(69)                   \
    RESERVED(70) RESERVED(71) RESERVED(72) RESERVED(73) RESERVED(74) RESERVED(75)
// clang-format on

class iVirtStr : public iUnknown, public virtual stVirtStr {
public:
    // Pairs with BN_DEFINE_IID in iVirtStr.cpp, which gives the identifier its text. Modules find
    // the interface by that identifier, so it has to stay the same as long as the operation list
    // does.
    BN_DECLARE_IID;

    // Turns the list into the members of the class. An implementation whose two forms differ in
    // length must also override the length getter of the form that GetLength does not count. For
    // example, the one letter é takes 2 bytes in UTF-8 and 1 unit in UTF-16: a string made from
    // the narrow form answers 2 from GetLength, and without its own GetWideLength the wide copy
    // would take 2 units and carry the terminator along as text. A class that can hold a null
    // string overrides IsNull too, because the default answers false and the OrNull getters depend
    // on it.
    BN_DECLARE_OPERATIONS(BN_IVIRTSTR_OPERATIONS)

protected:
    // Protected and not virtual, so deleting through an iVirtStr pointer does not compile. Holders
    // give up a string with Release, and the implementing class, which knows its full type, does
    // the destruction.
    ~iVirtStr() = default;
};

// Stops the build when an entry is added or dropped, for instance at 114 after one addition. It
// checks the number only: two entries that changed places still count 113, so the order has to be
// kept by hand.
static_assert(BN_COUNT_SLOTS(BN_IVIRTSTR_OPERATIONS) == 113, "iVirtStr has 113 operations");

// The library's one empty text: a single zero UTF-16 unit, whose two zero bytes also serve
// as the empty narrow text.
const char* EmptyNarrowText();
// Both functions point at the same constant storage, which lasts as long as the module is loaded.
// Callers may keep the pointer that long but must not write to it or free it.
const char16_t* EmptyWideText();

} // namespace bn
