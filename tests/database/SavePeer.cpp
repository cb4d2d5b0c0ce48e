// A second program on a database file: saves one patient again and again, as fast as it can,
// and says how many saves failed ("<n> failed"). Arguments: file, patient id, number of saves.

#include "common/UiServices.h"
#include "database/DatabaseFile.h"
#include "database/PatientStore.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace
{
// Messages go to the error output; questions are cancelled.
class ConsoleUi final : public UiServices
{
public:
    MsgAnswer MsgBox(const std::string& text, const std::string&, MsgButtons buttons, MsgIcon) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return buttons == MsgButtons::OK ? MsgAnswer::OK : MsgAnswer::Cancel;
    }
    std::string ChooseOpenFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string ChooseSaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::string ChooseFolder(const std::string&, const std::string&) override { return {}; }
    void Beep() override {}
    void SetBusy(bool) override {}
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    ConsoleUi ui;
    SetUi(&ui);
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
    SetUi(nullptr);
    return 0;
}
