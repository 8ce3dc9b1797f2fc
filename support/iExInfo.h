/*
 * Writes each interface once as a slot list and expands it twice, to declare the virtual methods
 * and to check the number of slots at compile time. List order is table order, which compiled
 * callers depend on, so an entry may be replaced in place but not moved, inserted or dropped. Both
 * interfaces take stExInfo as a virtual base, so an object with both faces holds it once and its
 * constants stay unambiguous. iUnknown is an ordinary base of each, so such an object has two and
 * a conversion to iUnknown must name the face it goes through.
 */
#pragma once
// The error information every typed exception carries: an immutable, counted object with two
// faces. iExInfo answers the failure's text and codes and publishes it as the thread's COM
// error information; iAdvExInfo describes it with the chain of failures before it.
#include "platform/win32/ErrorInfo.h"
#include "support/InterfaceId.h"
#include "support/InterfaceTable.h"
#include "support/iErrorDescBuilder.h"

namespace bn {

// Carries no data; shared by both faces and their implementation.
struct stExInfo {
    // The library's own HRESULTs: no HRESULT recorded, and the publication failures.
    static constexpr HRESULT kNoHResult = static_cast<HRESULT>(0x8000C009);
    // The low 16 bits of kNoHResult (0x8000C009 & 0xFFFF is 0xC009), so the defaults of GetWCode
    // and GetHResult agree. Change the two together.
    static constexpr uint16_t kNoCode = 0xC009;
    // The literal is unsigned and does not fit a signed 32-bit HRESULT. The cast turns its top bit
    // into the sign, so the value is negative and FAILED() holds for it.
    static constexpr HRESULT kCreateFailed = static_cast<HRESULT>(0x8000C00B);
    // Differs from kCreateFailed, so a caller comparing results can tell the two apart.
    static constexpr HRESULT kPublishCreateFailed = static_cast<HRESULT>(0x8000C002);
    // The three failure codes are not consecutive (0xC00B, 0xC002, 0xC00C), so test them by name
    // and not by range.
    static constexpr HRESULT kPublishSetFailed = static_cast<HRESULT>(0x8000C00C);
};

// clang-format off
#define BN_IEXINFO_OPERATIONS(UNKNOWN, RESERVED, DEFAULT, ABSTRACT, OP)                            \
    UNKNOWN(QueryInterface) UNKNOWN(AddRef) UNKNOWN(Release)                                        \
    RESERVED(0) RESERVED(1) RESERVED(2) RESERVED(3) RESERVED(4) RESERVED(5) RESERVED(6)             \
    DEFAULT(int32_t, Spare1, (), 0)                                                                 \
    DEFAULT(HRESULT, GetHResult, (), stExInfo::kNoHResult)                                          \
    RESERVED(10)                                                                                    \
    DEFAULT(uint16_t, GetWCode, (), stExInfo::kNoCode)                                              \
    ABSTRACT(HRESULT, CreateCOMErrorInfo, (win32::IErrorInfo** out))                                \
    ABSTRACT(HRESULT, SetCOMErrorInfo, ())                                                          \
    OP(HRESULT, CreateCOMErrorInfoEx, (win32::IErrorInfo** out, int32_t unused))                    \
    OP(HRESULT, SetCOMErrorInfoEx, (int32_t unused))                                                \
    DEFAULT(int32_t, Spare2, (int32_t), 0)                                                          \
    DEFAULT(int32_t, Spare3, (int32_t), 0)                                                          \
    DEFAULT(int32_t, Spare4, (int32_t), 0)                                                          \
    DEFAULT(bool, Spare5, (int32_t), true)                                                          \
    DEFAULT(bool, Spare6, (int32_t), true)                                                          \
    DEFAULT(bool, Spare7, (int32_t), true)                                                          \
    DEFAULT(int32_t, Spare8, (int32_t), 0)                                                          \
    DEFAULT(int32_t, Spare9, (int32_t), 0)                                                          \
    DEFAULT(int32_t, Spare10, (int32_t), 0)                                                         \
    DEFAULT(int32_t, Spare11, (int32_t), 0)                                                         \
    DEFAULT(int32_t, Spare12, (int32_t), 0)                                                         \
    DEFAULT(int32_t, Spare13, (), 0)                                                                \
    DEFAULT(int32_t, Spare14, (), 0)                                                                \
    DEFAULT(const char*, what, (), "iExInfo: No what available")                                   \
    DEFAULT(const char16_t*, wwhat, (), u"iExInfo: No wwhat available")                            \
    DEFAULT(const char*, nwhat, (), "iExInfo: No nwhat available")                                 \
    DEFAULT(const char16_t*, Spare15, (), u"No what available")                                    \
    DEFAULT(const char*, Spare16, (int32_t), "No what available")                                  \
    DEFAULT(const char16_t*, Spare17, (int32_t), u"No what available")                             \
    DEFAULT(const char*, Spare18, (int32_t), "No what available")                                  \
    DEFAULT(const char16_t*, Spare19, (int32_t), u"No what available")                             \
    DEFAULT(HRESULT, Spare20, (int32_t, int32_t, int32_t), win32::E_NOTIMPL)                        \
    DEFAULT(HRESULT, Spare21, (int32_t, int32_t), win32::E_NOTIMPL)                                 \
    DEFAULT(HRESULT, Spare22, (int32_t), win32::E_NOTIMPL)                                          \
    DEFAULT(HRESULT, Spare23, (), win32::E_NOTIMPL)                                                 \
    DEFAULT(HRESULT, Spare24, (int32_t, int32_t, int32_t), win32::E_NOTIMPL)                        \
    DEFAULT(HRESULT, Spare25, (int32_t, int32_t), win32::E_NOTIMPL)                                 \
    DEFAULT(HRESULT, Spare26, (int32_t), win32::E_NOTIMPL)                                          \
    DEFAULT(HRESULT, Spare27, (), win32::E_NOTIMPL)                                                 \
    DEFAULT(HRESULT, Spare28, (int32_t, int32_t, int32_t), win32::E_NOTIMPL)                        \
    DEFAULT(HRESULT, Spare29, (int32_t, int32_t), win32::E_NOTIMPL)                                 \
    DEFAULT(HRESULT, Spare30, (int32_t), win32::E_NOTIMPL)                                          \
    DEFAULT(HRESULT, Spare31, (), win32::E_NOTIMPL)                                                 \
    RESERVED(16) RESERVED(17) RESERVED(18) RESERVED(19) RESERVED(20) RESERVED(21)                   \
    RESERVED(22) RESERVED(23) RESERVED(24) RESERVED(25) RESERVED(26) RESERVED(27)                   \
    RESERVED(28) RESERVED(29) RESERVED(30) RESERVED(31) RESERVED(32) RESERVED(33)                   \
    RESERVED(34) RESERVED(35) RESERVED(36) RESERVED(37) RESERVED(38) RESERVED(39)
// clang-format on

class iExInfo : public iUnknown, public virtual stExInfo {
public:
    BN_DECLARE_IID;

    // GetHResult and GetWCode fall back to the "nothing recorded" values, and the text getters to
    // fixed literals, so a caller gets a readable text even from a class that overrides none of
    // them. CreateCOMErrorInfo and SetCOMErrorInfo have no fallback and must be implemented. The
    // numbers given to RESERVED are labels, not positions: counting QueryInterface as 0,
    // RESERVED(10) sits at index 12 and RESERVED(16) at index 51.
    BN_DECLARE_OPERATIONS(BN_IEXINFO_OPERATIONS)

protected:
    // Protected, so deleting through an interface pointer does not compile and holders must give
    // up their reference with Release. It is not virtual because a virtual destructor would take a
    // place in the method table and break the layout.
    ~iExInfo() = default;
};

// 51 entries from QueryInterface (index 0) to Spare31 (index 50), then 24 reserved ones from 16 to
// 39, make 75. This catches an added or lost entry but not two swapped ones, which would still
// count 75.
static_assert(BN_COUNT_SLOTS(BN_IEXINFO_OPERATIONS) == 75, "iExInfo has 75 operations");

// clang-format off
#define BN_IADVEXINFO_OPERATIONS(UNKNOWN, RESERVED, DEFAULT, ABSTRACT, OP)                         \
    UNKNOWN(QueryInterface) UNKNOWN(AddRef) UNKNOWN(Release)                                        \
    RESERVED(0) RESERVED(1) RESERVED(2) RESERVED(3) RESERVED(4) RESERVED(5) RESERVED(6) RESERVED(7) \
    OP(void, BuildDescription, (iErrorDescBuilder * builder))
// clang-format on

class iAdvExInfo : public iUnknown, public virtual stExInfo {
public:
    // A separate id from iExInfo's, differing only in the last digit of its first group, so a
    // query can ask for this face by itself.
    BN_DECLARE_IID;

    // BuildDescription sits at index 11, after the three iUnknown methods and eight reserved
    // entries. It returns nothing, so a caller cannot learn from it whether the builder was given
    // any text.
    BN_DECLARE_OPERATIONS(BN_IADVEXINFO_OPERATIONS)

protected:
    // Protected and not virtual for the same reasons as in iExInfo: lifetime goes through Release,
    // and the table gains no extra entry.
    ~iAdvExInfo() = default;
};

// 3 + 8 + 1 entries. A new operation changes this number, and has to go after BuildDescription to
// leave the existing indexes alone.
static_assert(BN_COUNT_SLOTS(BN_IADVEXINFO_OPERATIONS) == 12, "iAdvExInfo has 12 operations");

} // namespace bn
