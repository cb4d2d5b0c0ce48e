#pragma once

#include <string>

// The commands of the hidden Optician menu and File's hidden "Open Optician ZIP File...".

// "Add New Optician...": asks for the name; the optician is added (row and tree node) only
// when the window was left with "OK".
void AddNewOptician();

// "Open Optician ZIP File...": reads a package into the optician whose tree node is
// selected (`selectedKey`, "TOPLEVEL-" + id) and shows the patient read. Any other node:
// "Please select an optician first".
void OpenOpticianZip(const std::string& selectedKey);
