// A second program on a database file: saves one patient again and again, as fast as it can,
// and says how many saves failed ("<n> failed"). Arguments: file, patient id, number of saves.
// Its messages go to the silent stand-in for the user.

#include "database/DatabaseFile.h"
#include "database/PatientStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    QString path = QString::fromLocal8Bit(argv[1]);
    if (!OpenDBAccess2000(path))
        return 2;
    const int patientId = std::stoi(argv[2]);
    const int saves = std::stoi(argv[3]);
    int failed = 0;
    for (int i = 0; i < saves; ++i) {
        PatientRecord p;
        p.id = patientId;
        if (!LoadPatient(p)) {
            ++failed;
            continue;
        }
        p.Notes = "peer save " + std::to_string(i);
        if (!DBSave(p, false))
            ++failed;
    }
    std::printf("%d failed\n", failed);
    CloseDatabase();
    return 0;
}
