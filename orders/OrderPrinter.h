#pragma once

#include <QPrinterInfo>

#include <optional>

// The order page on paper, for the order dialog's Print and the lens page's hidden
// "&Print This Lens". Neither step logs the order.

// The platform's default printer, or none after telling the user that no printer is
// installed and nothing was logged.
std::optional<QPrinterInfo> OrderPrinter();

// Prints the order page of OrderSelection on the printer (PrintOrder). False after telling
// the user that the order could not be printed there.
bool PrintOrderOn(const QPrinterInfo& info);
