// make_patient_database N TARGET: a database of N patients, two exams and one lens each.

#include "PatientDatabaseGenerator.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool isNumber = false;
    const int patients = args.size() == 3 ? args[1].toInt(&isNumber) : 0;
    QTextStream err(stderr);
    if (!isNumber || patients < 0) {
        err << "usage: make_patient_database N TARGET\n";
        return 2;
    }
    QString error;
    if (!WritePatientDatabase(QStringLiteral(CORVIA_SCHEMA_PATH), args[2], patients, error)) {
        err << "make_patient_database: " << error << "\n";
        return 1;
    }
    return 0;
}
