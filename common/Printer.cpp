/*
 * Answers for one printer: its names, port and width come from the description it was built with,
 * its job settings from a copy of its own. The property getters and setters all go through
 * description(), directly or by way of settings(), and that is where an object without a printer
 * raises 484. A setter therefore fails on such an object just as a getter does. The member table
 * at the end leads late-bound callers to the same methods, so both routes follow the same rules.
 */
#include "common/Printer.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

namespace TNCommon362 {

namespace {

// Never returns, which lets description() dereference the optional straight after its test.
[[noreturn]] void raisePrinterError()
{
    throw vb::Error(Printer::PrinterError,
                    QStringLiteral("Problem getting printer information from the system. Make sure the printer is "
                                   "set up correctly."));
}

} // namespace

// Fills m_description, which is what makes the object stand for a printer; the default constructor
// leaves it unset.
Printer::Printer(const PrinterDescription& description, int32_t deviceContext)
    : m_description(description),
      m_deviceContext(deviceContext)
{
}

// The single test for a missing printer. A new property has to reach its data through here or
// settings() to keep raising 484.
const PrinterDescription& Printer::description() const
{
    if (!m_description)
        raisePrinterError();
    return *m_description;
}

Printer::Settings& Printer::settings()
{
    // Called for its check alone; m_settings exists even without a printer and would otherwise
    // hand out its defaults.
    description();
    return m_settings;
}

const Printer::Settings& Printer::settings() const
{
    description();
    return m_settings;
}

QString Printer::DeviceName() const
{
    return description().deviceName;
}
QString Printer::DriverName() const
{
    return description().driverName;
}
QString Printer::Port() const
{
    return description().port;
}
int32_t Printer::Width() const
{
    return description().widthTwips;
}

int32_t Printer::hDC() const
{
    // Without this call an object with no printer would answer 0 instead of raising.
    description();
    return m_deviceContext;
}

int16_t Printer::Copies() const
{
    return settings().copies;
}
void Printer::setCopies(int16_t value)
{
    settings().copies = value;
}
int16_t Printer::Duplex() const
{
    return settings().duplex;
}
void Printer::setDuplex(int16_t value)
{
    settings().duplex = value;
}
int16_t Printer::Orientation() const
{
    return settings().orientation;
}
void Printer::setOrientation(int16_t value)
{
    settings().orientation = value;
}
int16_t Printer::PaperSize() const
{
    return settings().paperSize;
}
void Printer::setPaperSize(int16_t value)
{
    settings().paperSize = value;
}
int16_t Printer::PrintQuality() const
{
    return settings().printQuality;
}
void Printer::setPrintQuality(int16_t value)
{
    settings().printQuality = value;
}
int16_t Printer::ColorMode() const
{
    return settings().colorMode;
}
void Printer::setColorMode(int16_t value)
{
    settings().colorMode = value;
}
int16_t Printer::PaperBin() const
{
    return settings().paperBin;
}
void Printer::setPaperBin(int16_t value)
{
    settings().paperBin = value;
}

const com::MemberTable& Printer::members() const
{
    using com::Args;
    // Built on the first call and shared by all printers, so the lambdas take the object as an
    // argument and capture nothing. Names with only a get are read-only for late-bound callers. A
    // let converts its argument with CInt first, so a value that does not convert raises before
    // the setter runs.
    static const com::MemberTable table =
        com::Members<Printer>()
            .get("DeviceName", [](Printer& p, Args) { return p.DeviceName(); })
            .get("DriverName", [](Printer& p, Args) { return p.DriverName(); })
            .get("Port", [](Printer& p, Args) { return p.Port(); })
            .get("Width", [](Printer& p, Args) { return p.Width(); })
            .get("hDC", [](Printer& p, Args) { return p.hDC(); })
            .get("Copies", [](Printer& p, Args) { return p.Copies(); })
            .let("Copies", [](Printer& p, Args a) { p.setCopies(vb::CInt(a[0])); })
            .get("Duplex", [](Printer& p, Args) { return p.Duplex(); })
            .let("Duplex", [](Printer& p, Args a) { p.setDuplex(vb::CInt(a[0])); })
            .get("Orientation", [](Printer& p, Args) { return p.Orientation(); })
            .let("Orientation", [](Printer& p, Args a) { p.setOrientation(vb::CInt(a[0])); })
            .get("PaperSize", [](Printer& p, Args) { return p.PaperSize(); })
            .let("PaperSize", [](Printer& p, Args a) { p.setPaperSize(vb::CInt(a[0])); })
            .get("PrintQuality", [](Printer& p, Args) { return p.PrintQuality(); })
            .let("PrintQuality", [](Printer& p, Args a) { p.setPrintQuality(vb::CInt(a[0])); })
            .get("ColorMode", [](Printer& p, Args) { return p.ColorMode(); })
            .let("ColorMode", [](Printer& p, Args a) { p.setColorMode(vb::CInt(a[0])); })
            .get("PaperBin", [](Printer& p, Args) { return p.PaperBin(); })
            .let("PaperBin", [](Printer& p, Args a) { p.setPaperBin(vb::CInt(a[0])); });
    return table;
}

} // namespace TNCommon362
