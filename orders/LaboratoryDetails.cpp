/*
 * Stores the laboratory details in a per-user INI settings file and builds the order footer line
 * from them; reads trim each value, while writes store it as given.
 */
#include "orders/LaboratoryDetails.h"

#include <QSettings>

namespace {

QSettings LaboratorySettings()
{
    // Each read and each write opens the same per-user INI file under the program's organisation
    // name.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("CORVIA"),
                     QStringLiteral("Mendra_Z140411QE"));
}

std::string Read(QSettings& s, const char* key)
{
    // A missing key yields an empty string, and surrounding spaces are removed.
    return s.value(QStringLiteral("Laboratory/") + QLatin1String(key)).toString().trimmed().toStdString();
}

} // namespace

LaboratoryDetailsRecord ReadLaboratoryDetails()
{
    QSettings s = LaboratorySettings();
    return {Read(s, "Name"), Read(s, "Address"), Read(s, "Tel"), Read(s, "OrderEmail")};
}

void WriteLaboratoryDetails(const LaboratoryDetailsRecord& lab)
{
    QSettings s = LaboratorySettings();
    s.setValue(QStringLiteral("Laboratory/Name"), QString::fromStdString(lab.Name));
    s.setValue(QStringLiteral("Laboratory/Address"), QString::fromStdString(lab.Address));
    s.setValue(QStringLiteral("Laboratory/Tel"), QString::fromStdString(lab.Tel));
    s.setValue(QStringLiteral("Laboratory/OrderEmail"), QString::fromStdString(lab.OrderEmail));
}

std::string LaboratoryFooterLine(const LaboratoryDetailsRecord& lab)
{
    if (lab.Name.empty() && lab.Address.empty() && lab.Tel.empty() && lab.OrderEmail.empty())
        return {};
    std::string line = lab.Name;
    // The address follows the name after one space, or stands alone when the name is empty.
    if (!lab.Address.empty())
        line += (line.empty() ? "" : " ") + lab.Address;
    // The labels are always added once anything is set: a name alone gives "Name Tel:  email: ".
    return line + " Tel: " + lab.Tel + " email: " + lab.OrderEmail;
}
