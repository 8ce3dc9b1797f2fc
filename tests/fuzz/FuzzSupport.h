#pragma once
// What the fuzz targets share: inputs cut into parts, a check that stops the run when a property
// fails, and a private folder for whatever a target writes.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The entry point every target defines: one input, from libFuzzer or from the replay driver.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace quorvane::fuzz {

// The input cut at NUL bytes into at most `count` parts; the last part keeps the rest, NULs
// included. Missing parts are empty.
std::vector<std::string_view> parts(std::string_view input, size_t count);

inline std::string_view bytes(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

inline QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Stops the run with the message when a property does not hold, so the input is kept as a
// finding.
void require(bool holds, const char* what);

// A private 0700 folder, made on first use and removed at exit. HOME, XDG_DATA_HOME, TMPDIR and
// QUORVANE_REGISTRY point into it, so nothing a target does reaches the user's own files.
const std::string& privateFolder();

} // namespace quorvane::fuzz
