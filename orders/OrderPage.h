#pragma once

#include "common/ExamRecord.h"
#include "common/LensRecord.h"

class OrderCanvas;
class QPagedPaintDevice;

// The A4 portrait order page, laid out in millimetres from its top-left corner. It reads
// OrderSelection, CurrentPatient and UserDetails; the logo comes from the program folder
// and the footer from the laboratory's details.

// Page header: logo, grey bar, title (at y top + 5), red rule, practice and account.
void PrintOrderHeader(OrderCanvas& c, double top);
// Red rules, eye headings, notes and footer.
void PrintOrderFrame(OrderCanvas& c);
// The grey solutions box with each ordered solution and its quantity.
void PrintOrderSolutions(OrderCanvas& c);
// One eye's common rows in their boxes (from y0 = 39 right, 156 left) and its design block.
void PrintLensBlock(OrderCanvas& c, const ExamRecord& exam, const LensRecord& lens, bool right);

// The whole page from OrderSelection onto the canvas.
void PaintOrderPage(OrderCanvas& c);

// True when every chosen lens of OrderSelection has a zone count the page can print (1 to 10).
bool OrderLensesPrintable();

// Sets the device to A4 portrait with no margins, paints the page as one document and
// fills OrderRecord. True only when the painter began and ended on the device (the page
// really went out); OrderRecord is filled either way.
bool PrintOrder(QPagedPaintDevice& device);
