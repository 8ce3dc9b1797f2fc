#pragma once
#include "platform/com/Object.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace TNCommon362 {

// One installed printer as the system describes it.
struct PrinterDescription {
    QString deviceName;
    QString driverName;
    QString port;
    int32_t widthTwips = 11906; // the default paper's width (A4)
    bool isDefault = false;
};

// The printer object of the run-time environment: one installed printer with its names and
// the settings a print job takes from it. A printer object that stands for no printer (none is
// installed) raises 484 from every property, as reading the system's printer information fails.
class Printer : public com::Object {
public:
    static constexpr int32_t PrinterError = 484;

    // No printer.
    Printer() = default;
    Printer(const PrinterDescription& description, int32_t deviceContext);

    QString DeviceName() const;
    QString DriverName() const;
    QString Port() const;
    int32_t Width() const; // twips
    int32_t hDC() const;

    int16_t Copies() const;
    void setCopies(int16_t value);
    int16_t Duplex() const;
    void setDuplex(int16_t value);
    int16_t Orientation() const; // 1 portrait, 2 landscape
    void setOrientation(int16_t value);
    int16_t PaperSize() const;
    void setPaperSize(int16_t value);
    int16_t PrintQuality() const;
    void setPrintQuality(int16_t value);
    int16_t ColorMode() const; // 1 monochrome, 2 colour
    void setColorMode(int16_t value);
    int16_t PaperBin() const;
    void setPaperBin(int16_t value);

    // The system's default printer (not a property of the object).
    bool isDefault() const { return m_description && m_description->isDefault; }

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("Printer"); }

private:
    struct Settings {
        int16_t copies = 1;
        int16_t duplex = 1; // simplex
        int16_t orientation = 1; // portrait
        int16_t paperSize = 9; // A4
        int16_t printQuality = -4; // high
        int16_t colorMode = 2;
        int16_t paperBin = 7; // automatic
    };

    const PrinterDescription& description() const;
    Settings& settings();
    const Settings& settings() const;

    std::optional<PrinterDescription> m_description;
    int32_t m_deviceContext = 0;
    Settings m_settings;
};

} // namespace TNCommon362
