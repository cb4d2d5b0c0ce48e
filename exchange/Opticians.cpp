/*
 * Lists the opticians in table Optician, turns the new-optician and selection windows' input into
 * a name or an id, and starts a package import for a chosen optician. No function keeps state, and
 * only OpticianList reads the database.
 */
#include "exchange/Opticians.h"

#include "catalogue/ProgramFolder.h"
#include "common/UiServices.h"
#include "database/DatabaseFile.h"
#include "exchange/OpticianImport.h"

#include <QSqlQuery>
#include <QVariant>

bool AcceptOpticianName(const std::string& name)
{
    if (!name.empty())
        return true;
    ShowMessage("Please enter an optician's name", "Login");
    return false;
}

bool OpticianToAdd(bool accepted, const std::string& typed, std::string& name)
{
    if (!accepted || typed.empty())
        return false;
    name = typed;
    return true;
}

std::vector<OpticianItem> OpticianList()
{
    std::vector<OpticianItem> items;
    QSqlQuery q(DBConnection());
    // A failed query leaves the list empty and shows no message.
    if (q.exec(QStringLiteral("SELECT id, name FROM Optician ORDER BY name")))
        while (q.next())
            items.push_back({q.value(0).toInt(), q.value(1).toString().toStdString()});
    return items;
}

int32_t ChosenOpticianId(const std::vector<OpticianItem>& items, const std::vector<bool>& selected)
{
    int32_t id = 0;
    // Walks only as far as the shorter vector, and a later selected item overrides an earlier one:
    // with positions 1 and 3 selected, item 3's id comes back.
    for (std::size_t i = 0; i < items.size() && i < selected.size(); ++i)
        if (selected[i])
            id = items[i].id;
    return id;
}

bool OpenOpticianZipFile(const std::string& opticianId)
{
    const std::string path = Ui().ChooseOpenFile("Open Optician ZIP File", ProgramFolder().toStdString(),
                                                 "ZIP Files (*.zip);;All Files (*)");
    if (path.empty())
        return false;
    BusyPointer busy;
    return ImportOpticianZip(path, opticianId);
}
