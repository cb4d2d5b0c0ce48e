// Build step: makes the shipped database files from the schema.
//   corvia_make_database SCHEMA OUTPUT...
#include "database/DatabaseFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: corvia_make_database SCHEMA OUTPUT...\n");
        return 2;
    }
    // Every OUTPUT is made from the same schema; the first failure ends the run with 1, and
    // outputs already made stay.
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QString out = args[i];
        // Built under a .partial name and renamed only once complete, so a failed run never leaves
        // a half-made file under the output name.
        const QString partial = out + ".partial";
        QFile::remove(partial);
        QString error;
        if (!MakeDatabaseFromSchema(args[1], partial, error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(out), qPrintable(error));
            return 1;
        }
        // The old output goes first because QFile::rename does not replace an existing file.
        QFile::remove(out);
        if (!QFile::rename(partial, out)) {
            std::fprintf(stderr, "%s: cannot be written\n", qPrintable(out));
            return 1;
        }
    }
    return 0;
}
