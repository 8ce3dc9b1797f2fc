/*
 * Supplies the string operations that an implementation does not have to write itself, built on
 * its length and text getters. A copy, character or counted compare method picks NarrowForm or
 * WideForm and hands itself to one template, which calls back through the virtual length and Raw
 * getters, so an override of those changes the results here too. Failures leave the plain methods
 * as thrown texts. Each Com method runs its plain counterpart inside a try block and turns a throw
 * into E_FAIL or a null pointer. Apart from the constant empty text, nothing is stored between
 * calls.
 */
#include "support/iVirtStr.h"

#include "support/TextFunctions.h"
#include "support/tBothVirtStr.h"

namespace bn {

BN_DEFINE_IID(iVirtStr, "B17D3AB2-6748-11d2-A71B-B23820524153")

namespace {

const char16_t g_EmptyText[1] = {0};

// Thrown for both forms when a buffer is too short, so the text alone does not tell a narrow copy
// from a wide one. A capacity of zero in the Z forms has its own text per form.
constexpr const char* kCopyOverflow = "{A67206D2-6746-11d2-A71B-B23820524153}";

// Text functions per character type, so each algorithm is written once for both forms.
struct NarrowForm {
    using Char = char;
    static uint32_t length(iVirtStr& s) { return s.GetNarrowLength(); }
    static const char* raw(iVirtStr& s) { return s.GetNarrowRaw(); }
    static uint32_t measure(const char* text) { return slen(text); }
    static int compare(const char* a, const char* b, uint32_t n) { return sncmp(a, b, n); }
    static int compareNoCase(const char* a, const char* b, uint32_t n) { return snicmp(a, b, n); }
    static void copy(char* to, const char* from, uint32_t n) { scopy(to, from, n); }
};

struct WideForm {
    using Char = char16_t;
    static uint32_t length(iVirtStr& s) { return s.GetWideLength(); }
    static const char16_t* raw(iVirtStr& s) { return s.GetWideRaw(); }
    static uint32_t measure(const char16_t* text) { return wlen(text); }
    static int compare(const char16_t* a, const char16_t* b, uint32_t n) { return wncmp(a, b, n); }
    static int compareNoCase(const char16_t* a, const char16_t* b, uint32_t n) { return wnicmp(a, b, n); }
    static void copy(char16_t* to, const char16_t* from, uint32_t n) { wcopy(to, from, n); }
};

// Copies the whole text without a terminator. The capacity is checked before the first write, so a
// buffer that is too short is left untouched; one of exactly the text's length is enough.
template <class Form>
uint32_t copyAll(iVirtStr& s, typename Form::Char* buffer, uint32_t capacity)
{
    const uint32_t n = Form::length(s);
    if (capacity < n)
        ThrowText(kCopyOverflow);
    // A Raw getter may answer null for a null string, so the pointer is not asked for when there
    // is nothing to copy.
    if (n)
        Form::copy(buffer, Form::raw(s), n);
    return n;
}

template <class Form>
uint32_t copyAllZ(iVirtStr& s, typename Form::Char* buffer, uint32_t capacity, const char* zeroCapacity)
{
    // Zero must be caught first, because capacity - 1 would wrap to 0xFFFFFFFF and pass the check
    // in copyAll. With capacity 6 and a text of 5, copyAll gets 5 and the terminator goes to
    // buffer[5].
    if (capacity == 0)
        ThrowText(zeroCapacity);
    const uint32_t n = copyAll<Form>(s, buffer, capacity - 1);
    buffer[n] = 0;
    return n;
}

// Copies up to count units from start and answers how many were copied. The count is cut to what
// is left: with length 10 and start 7, a count of 5 or kToEnd copies 3, and a count of 2 copies 2.
// There is no capacity, so the buffer must have room for the cut count.
template <class Form>
uint32_t copyPart(iVirtStr& s, typename Form::Char* buffer, uint32_t start, uint32_t count)
{
    const uint32_t n = Form::length(s);
    // A start at or past the end is an empty part, not a failure; leaving here also keeps n -
    // start from wrapping below zero.
    if (start >= n)
        return 0;
    uint32_t m = n - start;
    if (count != kToEnd && count < m)
        m = count;
    Form::copy(buffer, Form::raw(s) + start, m);
    return m;
}

// The buffer needs one unit more than the part, so a count of 4 needs room for 5. An empty part
// still writes the terminator at buffer[0].
template <class Form>
uint32_t copyPartZ(iVirtStr& s, typename Form::Char* buffer, uint32_t start, uint32_t count)
{
    const uint32_t m = copyPart<Form>(s, buffer, start, count);
    buffer[m] = 0;
    return m;
}

template <class Form>
typename Form::Char charAt(iVirtStr& s, uint32_t index, const char* outOfRange)
{
    // The length itself is out of range, so the terminator cannot be fetched as a character.
    if (index < Form::length(s))
        return Form::raw(s)[index];
    ThrowText(outOfRange);
}

// The length must be in units of the chosen form. Different lengths answer false before any text
// is read, also in the no-case form, so the comparison never runs past the shorter text.
template <class Form, bool NoCase>
bool equalsCounted(iVirtStr& s, const typename Form::Char* text, uint32_t length)
{
    if (length != Form::length(s))
        return false;
    const auto* own = Form::raw(s);
    return (NoCase ? Form::compareNoCase(text, own, length) : Form::compare(text, own, length)) == 0;
}

// Both strings are compared in their wide form, so it does not matter which form each was made
// from. The other string must not be null, as it is used without a test.
template <bool NoCase>
bool equalsOther(iVirtStr& s, iVirtStr& other)
{
    const uint32_t length = s.GetWideLength();
    if (length != other.GetWideLength())
        return false;
    const char16_t* a = s.GetWideRaw();
    const char16_t* b = other.GetWideRaw();
    return (NoCase ? wnicmp(a, b, length) : wncmp(a, b, length)) == 0;
}

// The exception-free forms: every failure becomes E_FAIL (or the fallback).
template <class F>
HRESULT comCopy(F&& copy, uint32_t* copied)
{
    try {
        const uint32_t n = copy();
        // The count is optional, and the caller's variable keeps its old value when the copy
        // throws.
        if (copied)
            *copied = n;
        return win32::S_OK;
    } catch (...) {
        return win32::E_FAIL;
    }
}

// S_FALSE is a success code, so a caller must compare the answer with S_OK; a test for success
// alone would take unequal texts as equal.
template <class F>
HRESULT comEquals(F&& compare)
{
    try {
        return compare() ? win32::S_OK : win32::S_FALSE;
    } catch (...) {
        return win32::E_FAIL;
    }
}

// The out character is written only when the getter succeeded.
template <class F, class C>
HRESULT comGetChar(F&& get, C* character)
{
    try {
        const C c = get();
        *character = c;
        return win32::S_OK;
    } catch (...) {
        return win32::E_FAIL;
    }
}

// For getters that have no HRESULT to report through: null is the only sign of failure, and the
// reason is lost.
template <class F>
auto orNullOnThrow(F&& get) -> decltype(get())
{
    try {
        return get();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

const char* EmptyNarrowText()
{
    // Reading the wide unit through a char pointer is allowed by the language, and its first byte
    // is already a terminator.
    return reinterpret_cast<const char*>(g_EmptyText);
}

const char16_t* EmptyWideText()
{
    return g_EmptyText;
}

// These two defaults fit only when GetLength counts in the units asked for. An implementation must
// override the one for its other form, since the copy, character and compare methods take their
// bounds from here.
uint32_t iVirtStr::GetWideLength()
{
    return GetLength();
}
uint32_t iVirtStr::GetNarrowLength()
{
    return GetLength();
}

uint32_t iVirtStr::CopyNarrow(char* buffer, uint32_t capacity)
{
    return copyAll<NarrowForm>(*this, buffer, capacity);
}
uint32_t iVirtStr::CopyWide(char16_t* buffer, uint32_t capacity)
{
    return copyAll<WideForm>(*this, buffer, capacity);
}

uint32_t iVirtStr::CopyNarrowZ(char* buffer, uint32_t capacity)
{
    return copyAllZ<NarrowForm>(*this, buffer, capacity, "{3F82F712-673F-11d2-A71B-B23820524153}");
}

uint32_t iVirtStr::CopyWideZ(char16_t* buffer, uint32_t capacity)
{
    return copyAllZ<WideForm>(*this, buffer, capacity, "{77A993E2-673F-11d2-A71B-B23820524153}");
}

uint32_t iVirtStr::CopyNarrowPart(char* buffer, uint32_t start, uint32_t count)
{
    return copyPart<NarrowForm>(*this, buffer, start, count);
}
uint32_t iVirtStr::CopyNarrowPartZ(char* buffer, uint32_t start, uint32_t count)
{
    return copyPartZ<NarrowForm>(*this, buffer, start, count);
}
uint32_t iVirtStr::CopyWidePart(char16_t* buffer, uint32_t start, uint32_t count)
{
    return copyPart<WideForm>(*this, buffer, start, count);
}
uint32_t iVirtStr::CopyWidePartZ(char16_t* buffer, uint32_t start, uint32_t count)
{
    return copyPartZ<WideForm>(*this, buffer, start, count);
}

char iVirtStr::GetNarrowChar(uint32_t index)
{
    return charAt<NarrowForm>(*this, index, "{A705FD02-6744-11d2-A71B-B23820524153}");
}
char16_t iVirtStr::GetWideChar(uint32_t index)
{
    return charAt<WideForm>(*this, index, "{B6155312-6744-11d2-A71B-B23820524153}");
}

// The counted forms compare exactly length units; the forms without a length measure the text
// first, so they need a terminated, non-null text.
bool iVirtStr::EqualsNarrow(const char* text, uint32_t length)
{
    return equalsCounted<NarrowForm, false>(*this, text, length);
}
bool iVirtStr::EqualsNarrow(const char* text)
{
    return EqualsNarrow(text, slen(text));
}
bool iVirtStr::EqualsWide(const char16_t* text, uint32_t length)
{
    return equalsCounted<WideForm, false>(*this, text, length);
}
bool iVirtStr::EqualsWide(const char16_t* text)
{
    return EqualsWide(text, wlen(text));
}
bool iVirtStr::Equals(iVirtStr* other)
{
    return equalsOther<false>(*this, *other);
}

bool iVirtStr::EqualsNarrowNoCase(const char* text, uint32_t length)
{
    return equalsCounted<NarrowForm, true>(*this, text, length);
}
bool iVirtStr::EqualsNarrowNoCase(const char* text)
{
    return EqualsNarrowNoCase(text, slen(text));
}
bool iVirtStr::EqualsWideNoCase(const char16_t* text, uint32_t length)
{
    return equalsCounted<WideForm, true>(*this, text, length);
}
bool iVirtStr::EqualsWideNoCase(const char16_t* text)
{
    return EqualsWideNoCase(text, wlen(text));
}
bool iVirtStr::EqualsNoCase(iVirtStr* other)
{
    return equalsOther<true>(*this, *other);
}

// Makes an independent copy holding both forms, so a string that has only one so far must produce
// the other here, and can fail doing so. The pointers still belong to this string; the new object
// copies what they point at.
ValidRetPtr<iVirtStr> iVirtStr::Clone()
{
    const char16_t* wide = GetWide();
    const char* narrow = GetNarrow();
    return ValidRetPtr<iVirtStr>(new tBothVirtStr(narrow, wide));
}

// By default the Raw getters are the ordinary ones. An override may answer null for a null string,
// which the copy templates allow for by testing the length first.
const char* iVirtStr::GetNarrowRaw()
{
    return GetNarrow();
}
const char16_t* iVirtStr::GetWideRaw()
{
    return GetWide();
}

// Running out of memory and a failed conversion look the same to the caller: an empty pointer.
RetPtr<iVirtStr> iVirtStr::ComClone()
{
    try {
        return RetPtr<iVirtStr>(Clone());
    } catch (...) {
        return RetPtr<iVirtStr>();
    }
}

const char* iVirtStr::ComGetNarrow()
{
    return orNullOnThrow([this] { return GetNarrow(); });
}
const char16_t* iVirtStr::ComGetWide()
{
    return orNullOnThrow([this] { return GetWide(); });
}
const char* iVirtStr::ComGetNarrowRaw()
{
    return orNullOnThrow([this] { return GetNarrowRaw(); });
}
const char16_t* iVirtStr::ComGetWideRaw()
{
    return orNullOnThrow([this] { return GetWideRaw(); });
}

// A failure comes back in place of the length, as E_FAIL read unsigned: 0x80004005, or 2147500037.
// A caller has to test for that value before using the answer as a size.
uint32_t iVirtStr::ComGetLength(int32_t)
{
    try {
        return GetLength();
    } catch (...) {
        return static_cast<uint32_t>(win32::E_FAIL);
    }
}

HRESULT iVirtStr::ComCopyNarrow(char* buffer, uint32_t capacity, uint32_t* copied)
{
    return comCopy([&] { return CopyNarrow(buffer, capacity); }, copied);
}
HRESULT iVirtStr::ComCopyNarrowZ(char* buffer, uint32_t capacity, uint32_t* copied)
{
    return comCopy([&] { return CopyNarrowZ(buffer, capacity); }, copied);
}
HRESULT iVirtStr::ComCopyWide(char16_t* buffer, uint32_t capacity, uint32_t* copied)
{
    return comCopy([&] { return CopyWide(buffer, capacity); }, copied);
}
HRESULT iVirtStr::ComCopyWideZ(char16_t* buffer, uint32_t capacity, uint32_t* copied)
{
    return comCopy([&] { return CopyWideZ(buffer, capacity); }, copied);
}
HRESULT iVirtStr::ComCopyNarrowPart(char* buffer, uint32_t start, uint32_t count, uint32_t* copied)
{
    return comCopy([&] { return CopyNarrowPart(buffer, start, count); }, copied);
}
HRESULT iVirtStr::ComCopyNarrowPartZ(char* buffer, uint32_t start, uint32_t count, uint32_t* copied)
{
    return comCopy([&] { return CopyNarrowPartZ(buffer, start, count); }, copied);
}
HRESULT iVirtStr::ComCopyWidePart(char16_t* buffer, uint32_t start, uint32_t count, uint32_t* copied)
{
    return comCopy([&] { return CopyWidePart(buffer, start, count); }, copied);
}
HRESULT iVirtStr::ComCopyWidePartZ(char16_t* buffer, uint32_t start, uint32_t count, uint32_t* copied)
{
    return comCopy([&] { return CopyWidePartZ(buffer, start, count); }, copied);
}

HRESULT iVirtStr::ComEqualsNarrow(const char* text, uint32_t length)
{
    return comEquals([&] { return EqualsNarrow(text, length); });
}
HRESULT iVirtStr::ComEqualsNarrow(const char* text)
{
    return comEquals([&] { return EqualsNarrow(text); });
}
HRESULT iVirtStr::ComEqualsWide(const char16_t* text, uint32_t length)
{
    return comEquals([&] { return EqualsWide(text, length); });
}
HRESULT iVirtStr::ComEqualsWide(const char16_t* text)
{
    return comEquals([&] { return EqualsWide(text); });
}
HRESULT iVirtStr::ComEqualsNarrowNoCase(const char* text, uint32_t length)
{
    return comEquals([&] { return EqualsNarrowNoCase(text, length); });
}
HRESULT iVirtStr::ComEqualsNarrowNoCase(const char* text)
{
    return comEquals([&] { return EqualsNarrowNoCase(text); });
}
HRESULT iVirtStr::ComEqualsWideNoCase(const char16_t* text, uint32_t length)
{
    return comEquals([&] { return EqualsWideNoCase(text, length); });
}
HRESULT iVirtStr::ComEqualsWideNoCase(const char16_t* text)
{
    return comEquals([&] { return EqualsWideNoCase(text); });
}

HRESULT iVirtStr::ComGetNarrowChar(uint32_t index, char* character)
{
    return comGetChar([&] { return GetNarrowChar(index); }, character);
}

HRESULT iVirtStr::ComGetWideChar(uint32_t index, char16_t* character)
{
    return comGetChar([&] { return GetWideChar(index); }, character);
}

// IsNull is asked first because GetNarrow answers an empty text for a null string, which would
// hide the difference between null and empty.
const char* iVirtStr::GetNarrowOrNull()
{
    return IsNull() ? nullptr : GetNarrow();
}
const char16_t* iVirtStr::GetWideOrNull()
{
    return IsNull() ? nullptr : GetWide();
}

} // namespace bn
