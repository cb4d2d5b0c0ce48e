// The order log OrderSummary.txt, read as the order viewer reads it.
#include "FuzzInput.h"

#include "orders/OrderLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    LoadOrderSummariesFrom(QString::fromStdString(WriteScratchFile("OrderSummary.txt", data, size)));
    return 0;
}
