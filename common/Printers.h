#pragma once
// The printers of the run-time environment, per thread as a client's run time kept them: the
// collection of installed printers and the current printer, which starts as the system's
// default printer (or the first one) and which the print dialog changes.
#include "common/Printer.h"

#include <functional>
#include <memory>
#include <vector>

namespace TNCommon362 {

// Where the installed printers come from: the system's printer information unless a test puts
// a list of its own in place for the calling thread. An empty function puts the system back.
using PrinterListSource = std::function<std::vector<PrinterDescription>()>;
void setPrinterListSource(PrinterListSource source);

// The installed printers, read once per thread on first use.
const std::vector<std::shared_ptr<Printer>>& installedPrinters();

// The current printer; with no printer installed, an object that raises 484.
std::shared_ptr<Printer> currentPrinter();
void setCurrentPrinter(std::shared_ptr<Printer> printer);

// Makes every installed printer whose full device name equals deviceName, without regard to
// case, the current printer in turn, so the last match wins; returns the current printer.
std::shared_ptr<Printer> selectPrinter(const QString& deviceName);

// Forgets the collection and the current printer of this thread; the next use reads them again.
void resetPrinters();

} // namespace TNCommon362
