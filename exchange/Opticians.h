#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Opticians (rows of table Optician), to whom patients read from exchange packages belong.

// "OK" of the new-optician window: true when the typed name is taken; false, after
// "Please enter an optician's name" under "Login", for an empty one.
bool AcceptOpticianName(const std::string& name);

// What the new-optician window's caller adds: the typed name after "OK"; nothing after
// "Cancel", whatever the box holds.
bool OpticianToAdd(bool accepted, const std::string& typed, std::string& name);

struct OpticianItem
{
    int32_t id = 0;
    std::string name;
};

// Every optician, ordered by name.
std::vector<OpticianItem> OpticianList();

// "Select": the id of the last selected item; 0 when none is selected.
int32_t ChosenOpticianId(const std::vector<OpticianItem>& items, const std::vector<bool>& selected);

// "Open Optician ZIP File...": asks for a package and reads it into the optician
// (ImportOpticianZip). False when cancelled or the package was refused.
bool OpenOpticianZipFile(const std::string& opticianId);
