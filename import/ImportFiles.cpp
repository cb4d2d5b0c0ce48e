#include "import/ImportFiles.h"

#include <QDir>
#include <QString>

#include <filesystem>

bool IsRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string FindInFolder(const std::string& folder, const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    QString found;
    for (const QString& e : QDir(QString::fromStdString(folder)).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (e.compare(wanted, Qt::CaseInsensitive) == 0 && (found.isEmpty() || e == wanted))
            found = e;
    return found.isEmpty() ? std::string() : folder + "/" + found.toStdString();
}
