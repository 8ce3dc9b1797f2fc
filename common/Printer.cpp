#include "common/Printer.h"

#include "platform/vb/Error.h"

namespace TNCommon362 {

namespace {

[[noreturn]] void raisePrinterError()
{
    throw vb::Error(Printer::PrinterError,
                    QStringLiteral("Problem getting printer information from the system. Make sure the printer is "
                                   "set up correctly."));
}

} // namespace

Printer::Printer(const PrinterDescription& description, int32_t deviceContext)
    : m_description(description), m_deviceContext(deviceContext)
{
}

const PrinterDescription& Printer::description() const
{
    if (!m_description)
        raisePrinterError();
    return *m_description;
}

Printer::Settings& Printer::settings()
{
    description();
    return m_settings;
}

const Printer::Settings& Printer::settings() const
{
    description();
    return m_settings;
}

QString Printer::DeviceName() const { return description().deviceName; }
QString Printer::DriverName() const { return description().driverName; }
QString Printer::Port() const { return description().port; }
int32_t Printer::Width() const { return description().widthTwips; }

int32_t Printer::hDC() const
{
    description();
    return m_deviceContext;
}

int16_t Printer::Copies() const { return settings().copies; }
void Printer::setCopies(int16_t value) { settings().copies = value; }
int16_t Printer::Duplex() const { return settings().duplex; }
void Printer::setDuplex(int16_t value) { settings().duplex = value; }
int16_t Printer::Orientation() const { return settings().orientation; }
void Printer::setOrientation(int16_t value) { settings().orientation = value; }
int16_t Printer::PaperSize() const { return settings().paperSize; }
void Printer::setPaperSize(int16_t value) { settings().paperSize = value; }
int16_t Printer::PrintQuality() const { return settings().printQuality; }
void Printer::setPrintQuality(int16_t value) { settings().printQuality = value; }
int16_t Printer::ColorMode() const { return settings().colorMode; }
void Printer::setColorMode(int16_t value) { settings().colorMode = value; }
int16_t Printer::PaperBin() const { return settings().paperBin; }
void Printer::setPaperBin(int16_t value) { settings().paperBin = value; }

} // namespace TNCommon362
