#pragma once
// Thin text functions over narrow (UTF-8 char) and wide (UTF-16 char16_t) texts, with the C
// run time's meaning. Case-insensitive forms fold ASCII letters only, as the C locale does.
#include <cstdint>

namespace bn {

uint32_t slen(const char* text);
uint32_t wlen(const char16_t* text);

// Compare at most n units; stop at the first difference or at a zero in both texts.
int sncmp(const char* a, const char* b, uint32_t n);
int wncmp(const char16_t* a, const char16_t* b, uint32_t n);
int snicmp(const char* a, const char* b, uint32_t n);
int wnicmp(const char16_t* a, const char16_t* b, uint32_t n);

// Compares two zero-terminated texts by unsigned bytes: below 0, 0 or above 0.
int scmp(const char* a, const char* b);

// Copy n units and stop after a zero, padding the rest with zeros (strncpy's contract).
void sncpy(char* to, const char* from, uint32_t n);
void wncpy(char16_t* to, const char16_t* from, uint32_t n);

// Copy exactly n units, zeros included: n bytes, or 2n bytes for wide text.
void scopy(char* to, const char* from, uint32_t n);
void wcopy(char16_t* to, const char16_t* from, uint32_t n);

// Copies a zero-terminated narrow text with its terminator.
void scpy(char* to, const char* from);

} // namespace bn
