#pragma once

#include <array>

// The five places the link installer looks for topographer software, in their order.
struct LinkRow
{
    const char* heading;       // shown above the row, or nullptr
    const char* testedFolder;  // Windows form, ends with "\"
    const char* locationText;  // the location label
    const char* buttonText;    // the install button
    const char* linkFolder;    // where the link is written
    bool keratron;             // Keratron link, else Medmont link
    const char* successText;   // the status label after a link is in place
    int studio;                // Medmont Studio version (4 or 5); the two rows of a version go together
    int markTop;               // twips from the window's top: detection mark
    int installTop;            // twips: install mark and status label
    const char* suffix;        // of the row's control names (K, M4, M464, M5, M564)
};

const std::array<LinkRow, 5>& LinkRows();

// Which rows' folders exist (under the Windows drive root); any error counts as absent.
std::array<bool, 5> LocateTopographers();
