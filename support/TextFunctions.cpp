/*
 * Implements the narrow and wide functions on shared templates, so both widths follow the same
 * rules. Comparisons run through compareN, which takes the treatment of each unit as a function:
 * same keeps it, fold lowers ASCII capitals. Terminated copies run through copyN, counted ones
 * through memcpy.
 */
#include "support/TextFunctions.h"

#include <cstring>
#include <type_traits>

namespace bn {

namespace {

template <class C>
uint32_t lengthOf(const C* text)
{
    uint32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

// The C locale's tolower: ASCII letters only.
template <class C>
uint32_t fold(C c)
{
    // The unsigned type comes first so that a char of 0xC3 becomes 195 and is not sign-extended
    // where char is signed.
    const auto u = static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c));
    return (u >= 'A' && u <= 'Z') ? u + ('a' - 'A') : u;
}

template <class C>
uint32_t same(C c)
{
    return static_cast<uint32_t>(static_cast<std::make_unsigned_t<C>>(c));
}

template <class C, class Map>
int compareN(const C* a, const C* b, uint32_t n, Map map)
{
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t ca = map(a[i]);
        const uint32_t cb = map(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // The units are equal here, so one zero test covers the end of both texts.
        if (ca == 0)
            return 0;
    }
    return 0;
}

template <class C>
void copyN(C* to, const C* from, uint32_t n)
{
    uint32_t i = 0;
    for (; i < n && from[i] != 0; ++i)
        to[i] = from[i];
    // "abc" with n 5 gets two zeros; with n 3 it gets none and the target has no terminator.
    for (; i < n; ++i)
        to[i] = 0;
}

} // namespace

uint32_t slen(const char* text)
{
    return lengthOf(text);
}
uint32_t wlen(const char16_t* text)
{
    return lengthOf(text);
}

int sncmp(const char* a, const char* b, uint32_t n)
{
    return compareN(a, b, n, same<char>);
}
int wncmp(const char16_t* a, const char16_t* b, uint32_t n)
{
    return compareN(a, b, n, same<char16_t>);
}
int snicmp(const char* a, const char* b, uint32_t n)
{
    return compareN(a, b, n, fold<char>);
}
int wnicmp(const char16_t* a, const char16_t* b, uint32_t n)
{
    return compareN(a, b, n, fold<char16_t>);
}

int scmp(const char* a, const char* b)
{
    // The largest bound leaves the terminator to end the comparison.
    return compareN(a, b, UINT32_MAX, same<char>);
}

void sncpy(char* to, const char* from, uint32_t n)
{
    copyN(to, from, n);
}
void wncpy(char16_t* to, const char16_t* from, uint32_t n)
{
    copyN(to, from, n);
}

void scopy(char* to, const char* from, uint32_t n)
{
    // memcpy requires valid pointers even for zero bytes.
    if (n)
        std::memcpy(to, from, n);
}

void wcopy(char16_t* to, const char16_t* from, uint32_t n)
{
    if (n)
        std::memcpy(to, from, std::size_t(n) * sizeof(char16_t));
}

void scpy(char* to, const char* from)
{
    copyN(to, from, slen(from) + 1);
}

} // namespace bn
