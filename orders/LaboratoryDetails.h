#pragma once

#include <string>

// The laboratory that receives the orders: printed in the order page's footer and the
// recipient of e-mailed orders. Kept in the per-user settings, section "Laboratory"
// (keys "Name", "Address", "Tel", "OrderEmail"); missing keys read as empty.
struct LaboratoryDetailsRecord
{
    std::string Name;
    std::string Address;
    std::string Tel;
    std::string OrderEmail;
};

LaboratoryDetailsRecord ReadLaboratoryDetails();
void WriteLaboratoryDetails(const LaboratoryDetailsRecord& lab);

// The footer line: name and address, " Tel: " and the telephone, " email: " and the
// order address; empty when nothing is configured.
std::string LaboratoryFooterLine(const LaboratoryDetailsRecord& lab);
