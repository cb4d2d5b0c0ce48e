/*
 * Finds the platform's default printer and prints the order page on it. Either failure tells the
 * user that nothing was logged; the caller appends to the log only after PrintOrderOn returns
 * true.
 */
#include "orders/OrderPrinter.h"

#include "common/UiServices.h"
#include "orders/OrderPage.h"

#include <QPrinter>

std::optional<QPrinterInfo> OrderPrinter()
{
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null QPrinterInfo means the platform reports no default printer.
    if (info.isNull()) {
        ShowMessage("No printer is installed, so the order cannot be printed. Nothing was logged.\n"
                    "Connect a printer, or use Print To PDF.",
                    "Print order", MsgIcon::Exclamation);
        return std::nullopt;
    }
    return info;
}

bool PrintOrderOn(const QPrinterInfo& info)
{
    // HighResolution paints at the printer's own resolution, which PrintOrder turns into its
    // millimetre scale.
    QPrinter printer(info, QPrinter::HighResolution);
    if (PrintOrder(printer))
        return true;
    ShowMessage("The order could not be printed on " + info.printerName().toStdString() + ". Nothing was logged.",
                "Print order", MsgIcon::Exclamation);
    return false;
}
