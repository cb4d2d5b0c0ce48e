/*
 * Defines the order module's shared state and returns every part of it to default-constructed
 * values.
 */
#include "orders/OrderRecords.h"

OrderSelectionRecord OrderSelection;
OrderLogRecord OrderRecord;
std::string AttachmentPath;

void ResetOrderState()
{
    OrderSelection = OrderSelectionRecord{};
    OrderRecord = OrderLogRecord{};
    AttachmentPath.clear();
}
