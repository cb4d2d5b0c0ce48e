#include "exchange/ExchangePackage.h"

#include "catalogue/AnsiTextFile.h"
#include "catalogue/ProgramFolder.h"
#include "common/ExamFiles.h"
#include "common/FixedText.h"
#include "common/PlainFileName.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "exchange/ExchangeXml.h"
#include "exchange/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

#include <zip.h>

#include <cstdio>
#include <set>
#include <vector>

namespace {

struct ExamRow
{
    int32_t id;
    std::string topographer;
    std::string fileName;
    std::string spare1;
};

std::vector<ExamRow> ExamRows(int32_t patientId)
{
    std::vector<ExamRow> rows;
    QSqlQuery q(DBConnection());
    q.prepare(QStringLiteral("SELECT id, Topographer, FileName, Spare1 FROM Exam WHERE PatientID = ?"));
    q.addBindValue(patientId);
    if (q.exec())
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toString().toStdString(), q.value(2).toString().toStdString(),
                            q.value(3).toString().toStdString()});
    return rows;
}

std::vector<int32_t> LensRows(int32_t examId)
{
    std::vector<int32_t> ids;
    QSqlQuery q(DBConnection());
    q.prepare(QStringLiteral("SELECT id FROM Lens WHERE ExamID = ?"));
    q.addBindValue(examId);
    if (q.exec())
        while (q.next())
            ids.push_back(q.value(0).toInt());
    return ids;
}

// The stored files of an exam, in packing order; empty for typed keratometry.
bool ExamFileNames(const ExamRow& exam, std::vector<std::string>& names)
{
    const std::string& t = exam.topographer;
    const std::string& f = exam.fileName;
    if (t == "Medmont" || t == "Zeiss")
        names = {f};
    else if (t == "TopCon")
        names = {f + ".TCN"};
    else if (t == "Keratron")
        names = {f + ".ALB", f + ".TLB", f + ".XLB", f + ".ZLB", f + ".PUP"};
    else if (t == "Oculus")
        names = {f + ".CRV", f + ".COR"};
    else if (t == "Manual")
        names = {};
    else
        return false;
    return true;
}

// Every lens the patient's exam lists name: the package always carries them all.
std::set<int32_t> BuildLensIdList(const PatientRecord& patient)
{
    std::set<int32_t> ids;
    for (const auto* exams : {&patient.RightExams, &patient.LeftExams})
        for (const ExamRecord& e : *exams)
            for (const LensRef& r : e.LensRefs)
                ids.insert(r.LensID);
    return ids;
}

// Adds one existing file to the open archive under its bare name.
bool addZipFile(zip_t* ZipFile, const QString& sFile, const std::string& name)
{
    zip_source_t* src = zip_source_file(ZipFile, sFile.toLocal8Bit().constData(), 0, -1);
    if (!src)
        return false;
    if (zip_file_add(ZipFile, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(src);
        return false;
    }
    return true;
}

// Adds the stored files of an exam row; false when the archive refused one.
bool addExamFiles(zip_t* ZipFile, const ExamRow& rsExams)
{
    std::vector<std::string> names;
    if (!ExamFileNames(rsExams, names)) {
        ShowMessage("Unkown Topographer type in frmEmail");
        return true;
    }
    bool ok = true;
    for (const std::string& name : names) {
        const std::string stored = ExamFilePath(rsExams.spare1, name);
        const QString path = QString::fromStdString(stored);
        const QFileInfo info(path);
        // Only a plain name of a regular file goes in; the first missing file ends the exam's files.
        if (stored.empty() || !info.isFile() || info.isSymLink()) {
            ShowMessage("Failed to locate file " + (stored.empty() ? name : stored) +
                        " - Email will contain insufficient data");
            break;
        }
        ok = addZipFile(ZipFile, path, name) && ok;
    }
    return ok;
}

// The patient's exchange document written to a file, replacing it.
bool createXML(const QString& sFilename, const PatientRecord& patient)
{
    QString error;
    return WriteWholeFile(sFilename, QByteArray::fromStdString(ExchangeDocument(patient)), &error);
}

} // namespace

std::string DefaultPackageName(const std::string& accountNumber, const std::string& lastName)
{
    std::string account = TrimBlanks(accountNumber);
    if (account.size() < 2)
        account = "NOAC";
    return PlainFileName(account + "_" + TrimBlanks(lastName) + ".ZIP");
}

std::string ExchangeDocument(const PatientRecord& patient)
{
    const std::set<int32_t> listed = BuildLensIdList(patient);
    std::string text = PatientXmlOpenTag(patient);
    for (const ExamRow& exam : ExamRows(patient.id)) {
        text += ExamXmlOpenTag(exam.id);
        for (int32_t lensId : LensRows(exam.id))
            if (listed.count(lensId))
                text += LensXmlElement(lensId);
        text += ExamXmlCloseTag();
    }
    return ExchangeDocumentBytes(text + PatientXmlCloseTag());
}

bool MakeExportZip(const std::string& packagePath, const PatientRecord& patient)
{
    const QString folder = ProgramFilePath(QStringLiteral("XMLExport"));
    QDir().mkpath(folder);
    const QString xml = folder + QStringLiteral("/emailexport.xml");
    const QString bin = folder + QStringLiteral("/emailexport.bin");
    const bool scrambled = createXML(xml, patient) && ScrambleFile(xml.toStdString(), bin.toStdString());
    QFile::remove(xml);
    if (!scrambled) {
        ShowMessage("Failed to create ZIP file to email - error was the exchange file could not be written");
        return false;
    }

    const std::string part = packagePath + ".part";
    int code = 0;
    zip_t* OpticianZip = zip_open(part.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!OpticianZip) {
        ShowMessage("Failed to create ZIP file to email - error was cannot create " + packagePath);
        return false;
    }
    bool ok = addZipFile(OpticianZip, bin, "emailexport.bin");
    for (const ExamRow& exam : ExamRows(patient.id))
        ok = addExamFiles(OpticianZip, exam) && ok;
    if (!ok || zip_close(OpticianZip) != 0) {
        const std::string why = zip_strerror(OpticianZip);
        zip_discard(OpticianZip);
        std::remove(part.c_str());
        ShowMessage("Failed to create ZIP file to email - error was " + why);
        return false;
    }
    if (std::rename(part.c_str(), packagePath.c_str()) != 0) {
        std::remove(part.c_str());
        ShowMessage("Failed to create ZIP file to email - error was cannot replace " + packagePath);
        return false;
    }
    return true;
}
