/*
 * Keeps each thread's list of printers and its current printer, both filled on first use. The list
 * comes from the source function if one is set, otherwise from Qt's printer information, and the
 * current printer is chosen from that list. Changing the source or resetting drops both, so the
 * next call builds them again.
 */
#include "common/Printers.h"

#include <QPageSize>
#include <QPrinterInfo>

#include <optional>

namespace TNCommon362 {

namespace {

struct Environment {
    PrinterListSource source;
    // Unset means not read yet; an empty list means read and no printer found, and is not read
    // again.
    std::optional<std::vector<std::shared_ptr<Printer>>> printers;
    std::shared_ptr<Printer> current;
};

Environment& environment()
{
    thread_local Environment env;
    return env;
}

std::vector<PrinterDescription> systemPrinters()
{
    std::vector<PrinterDescription> list;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        PrinterDescription d;
        d.deviceName = info.printerName();
        d.driverName = info.makeAndModel();
        d.port = info.location();
        const QPageSize page = info.defaultPageSize();
        // Twips are 1/1440 inch: a page 8.5 inches wide gives 12240. Without a valid page size the
        // description keeps its default width.
        if (page.isValid())
            d.widthTwips = qRound(page.size(QPageSize::Inch).width() * 1440.0);
        d.isDefault = info.printerName() == defaultName;
        list.push_back(std::move(d));
    }
    return list;
}

} // namespace

void setPrinterListSource(PrinterListSource source)
{
    environment().source = std::move(source);
    // Printers already read from the previous source would otherwise stay in use.
    resetPrinters();
}

const std::vector<std::shared_ptr<Printer>>& installedPrinters()
{
    Environment& env = environment();
    if (!env.printers) {
        const std::vector<PrinterDescription> list = env.source ? env.source() : systemPrinters();
        std::vector<std::shared_ptr<Printer>> printers;
        // The device context is just the position in the list, counted from 1.
        for (const PrinterDescription& d : list)
            printers.push_back(std::make_shared<Printer>(d, static_cast<int32_t>(printers.size() + 1)));
        // Stored only once complete, so a source that throws leaves the list unread and the next
        // call tries again.
        env.printers = std::move(printers);
    }
    return *env.printers;
}

std::shared_ptr<Printer> currentPrinter()
{
    Environment& env = environment();
    if (!env.current) {
        for (const auto& p : installedPrinters()) {
            // Takes the first printer, then gives way once to the default one wherever it stands
            // in the list.
            if (!env.current || (p->isDefault() && !env.current->isDefault()))
                env.current = p;
        }
        if (!env.current)
            env.current = std::make_shared<Printer>();
    }
    return env.current;
}

void setCurrentPrinter(std::shared_ptr<Printer> printer)
{
    // A null pointer clears the choice, and currentPrinter() then picks the default again.
    environment().current = std::move(printer);
}

std::shared_ptr<Printer> selectPrinter(const QString& deviceName)
{
    for (const auto& p : installedPrinters()) {
        if (p->DeviceName().compare(deviceName, Qt::CaseInsensitive) == 0)
            setCurrentPrinter(p);
    }
    return currentPrinter();
}

void resetPrinters()
{
    Environment& env = environment();
    env.printers.reset();
    env.current.reset();
}

} // namespace TNCommon362
