/*
 * Holds the fixed table of install locations and tests which of their folders exist;
 * LocateTopographers answers by row index, so its flags follow the table's order.
 */
#include "import/links/LinkRows.h"

#include "import/links/WindowsPaths.h"

const std::array<LinkRow, 5>& LinkRows()
{
    // Built once, on the first call. A row with a null heading shares the heading above it. The
    // two rows of each studio version differ only in the Program Files folder they test and write
    // to.
    static const std::array<LinkRow, 5> rows = {{
        {"Keratron", "C:\\Keratron\\",
         "C:\\Keratron ..............................................................",
         "Install Link Software > Keratron", "C:\\Keratron", true, "Keratron link installed", 0, 1920, 2010, "K"},
        {"Medmont Studio 4", "C:\\Program Files\\Medmont\\Medmont Studio 4\\Links\\",
         "C:\\Program Files\\Medmont\\Medmont Studio 4 ............",
         "Install Link Software > Medmont Studio 4", "C:\\Program Files\\Medmont\\Medmont Studio 4\\Links", false,
         "Medmont Studio 4 link installed", 4, 3450, 3390, "M4"},
        {nullptr, "C:\\Program Files (x86)\\Medmont\\Medmont Studio 4\\Links\\",
         "C:\\Program Files (x86)\\Medmont\\Medmont Studio 4.....",
         "Install Link Software > Medmont Studio 4 (64 Bit)",
         "C:\\Program Files (x86)\\Medmont\\Medmont Studio 4\\Links", false, "Medmont Studio 4 link installed", 4,
         3900, 3900, "M464"},
        {"Medmont Studio 5", "C:\\Program Files\\Medmont\\Medmont Studio 5\\Links\\",
         "C:\\Program Files\\Medmont\\Medmont Studio 5 ............",
         "Install Link Software > Medmont Studio 5", "C:\\Program Files\\Medmont\\Medmont Studio 5\\Links", false,
         "Medmont Studio 5 link installed", 5, 5070, 5070, "M5"},
        {nullptr, "C:\\Program Files (x86)\\Medmont\\Medmont Studio 5\\Links\\",
         "C:\\Program Files (x86)\\Medmont\\Medmont Studio 5 ....",
         "Install Link Software > Medmont Studio 5 (64 Bit)",
         "C:\\Program Files (x86)\\Medmont\\Medmont Studio 5\\Links", false, "Medmont Studio 5 link installed", 5,
         5550, 5550, "M564"},
    }};
    return rows;
}

std::array<bool, 5> LocateTopographers()
{
    std::array<bool, 5> found{};
    for (std::size_t i = 0; i < found.size(); ++i)
        found[i] = DirExists(LocalPath(QString::fromLatin1(LinkRows()[i].testedFolder)));
    return found;
}
