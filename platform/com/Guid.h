#pragma once
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace com {

// A class or interface id. Its text form is "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with
// upper-case hexadecimal digits, as the registry keeps it under HKEY_CLASSES_ROOT\CLSID.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    friend bool operator==(const Guid&, const Guid&) = default;

    bool isNull() const { return *this == Guid{}; }
    QString toString() const;

    // Reads the text form: 32 hexadecimal digits in the groups 8-4-4-4-12, with or without the
    // braces, digits in either case, nothing else around them. No value for any other text.
    static std::optional<Guid> fromString(const QString& text);
};

} // namespace com

template <>
struct std::hash<com::Guid> {
    size_t operator()(const com::Guid& g) const noexcept;
};
