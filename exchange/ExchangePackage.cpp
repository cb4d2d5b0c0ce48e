/*
 * Builds the exchange package for one patient. ExchangeDocument walks the patient's Exam rows and,
 * for each one, the Lens rows in the chosen id set, and builds the XML text with the ExchangeXml
 * helpers. MakeExportZip scrambles that text and writes it to XMLExport/emailexport.bin.
 * PackArchive then builds a ZIP in a libzip memory buffer holding the same bytes and each exam's
 * stored files. Only the finished bytes are written to the package path. PackedExamFileNames
 * decides, per topographer, which stored files an exam contributes.
 */
#include "exchange/ExchangePackage.h"

#include "catalogue/ProgramFolder.h"
#include "catalogue/WholeFile.h"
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

#include <set>
#include <vector>

namespace {

// The Exam columns the package needs: the row id (used to find lenses) and the topographer, file
// name and Spare1 used to locate the stored files.
struct ExamRow
{
    int32_t id;
    std::string topographer;
    std::string fileName;
    std::string spare1;
};

// Rows come in the order the query returns them. A failed query gives an empty list, and the
// package then carries no exams.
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

// Lens ids of one exam row. These are only candidates: ExchangeDocument keeps just those in the
// chosen set.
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

// Every lens the patient's exam lists name: the package always carries them all.
std::set<int32_t> BuildLensIdList(const PatientRecord& patient)
{
    // A std::set drops an id listed twice, so each lens is written once per exam that holds it.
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
    // Reading from offset 0 with length -1 takes the whole file when the archive is closed, not
    // now.
    zip_source_t* src = zip_source_file(ZipFile, sFile.toLocal8Bit().constData(), 0, -1);
    if (!src)
        return false;
    // On success the archive owns src. On failure it does not, so src is freed here.
    // ZIP_FL_OVERWRITE lets a later file with the same name replace an earlier entry.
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
    // An unknown topographer shows a message and returns true, so the package is still built
    // without that exam's files.
    if (!PackedExamFileNames(rsExams.topographer, rsExams.fileName, names)) {
        ShowMessage("Unkown Topographer type in frmEmail");
        return true;
    }
    bool ok = true;
    for (const std::string& name : names) {
        // ExamFilePath finds the stored copy from Spare1 and the bare name; an empty result means
        // it could not be located.
        const std::string stored = ExamFilePath(rsExams.spare1, name);
        const QString path = QString::fromStdString(stored);
        const QFileInfo info(path);
        // Only a plain name of a regular file goes in; the first missing file ends the exam's files.
        if (stored.empty() || !info.isFile() || info.isSymLink()) {
            ShowMessage("Failed to locate file " + (stored.empty() ? name : stored) +
                        " - Email will contain insufficient data");
            break;
        }
        // The call comes before && ok, so every later file is still added after one has failed.
        ok = addZipFile(ZipFile, path, name) && ok;
    }
    return ok;
}

// The whole archive read out of its memory source.
bool ReadSource(zip_source_t* source, QByteArray& out)
{
    // The buffer's size is known only through stat, so a source without a valid size is refused
    // before anything is read.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        return false;
    out.resize(static_cast<qsizetype>(stat.size));
    const zip_int64_t read = zip_source_read(source, out.data(), stat.size);
    zip_source_close(source);
    // A short read counts as a failure, so a partly read archive is never returned.
    return read == static_cast<zip_int64_t>(stat.size);
}

// The package built in memory, so a stopped export never leaves half an archive on disk:
// the scrambled document first, then each exam's stored files. False with the reason.
bool PackArchive(const QByteArray& bin, int32_t patientId, QByteArray& out, std::string& why)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* OpticianZip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!OpticianZip) {
        why = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(buffer);
        return false;
    }
    zip_error_fini(&error);
    // Without this extra hold, zip_close would free the buffer together with the archive, and the
    // finished bytes could not be read.
    zip_source_keep(buffer); // the archive gives its hold back on close; ours reads the bytes
    // A free flag of 0 makes libzip use bin's bytes without copying them, so bin must stay alive
    // until zip_close.
    zip_source_t* document = zip_source_buffer(OpticianZip, bin.constData(), static_cast<zip_uint64_t>(bin.size()), 0);
    bool ok = document && zip_file_add(OpticianZip, "emailexport.bin", document, ZIP_FL_ENC_UTF_8) >= 0;
    if (!ok)
        zip_source_free(document);
    // Exam rows are queried again here, separately from ExchangeDocument, to find each exam's
    // stored files.
    for (const ExamRow& exam : ExamRows(patientId))
        ok = addExamFiles(OpticianZip, exam) && ok;
    // After a failure the archive is discarded, not closed, so nothing is written into the buffer.
    if (!ok || zip_close(OpticianZip) != 0) {
        why = zip_strerror(OpticianZip);
        zip_discard(OpticianZip);
        zip_source_free(buffer);
        return false;
    }
    ok = ReadSource(buffer, out);
    zip_source_free(buffer);
    if (!ok)
        why = "the package could not be read back from memory";
    return ok;
}

} // namespace

bool PackedExamFileNames(const std::string& topographer, const std::string& fileName, std::vector<std::string>& names)
{
    const std::string& t = topographer;
    const std::string& f = fileName;
    // For example, Keratron with file name "K1" packs K1.ALB, K1.TLB, K1.XLB, K1.ZLB and K1.PUP.
    // Medmont and Zeiss pack the name exactly as stored.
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

std::string DefaultPackageName(const std::string& accountNumber, const std::string& lastName)
{
    std::string account = TrimBlanks(accountNumber);
    // Blanks are trimmed first, so " 7 " counts as one character and gives "NOAC". With last name
    // "X" the name becomes "NOAC_X.ZIP" before PlainFileName.
    if (account.size() < 2)
        account = "NOAC";
    return PlainFileName(account + "_" + TrimBlanks(lastName) + ".ZIP");
}

std::string ExchangeDocument(const PatientRecord& patient, const std::optional<std::set<int32_t>>& lensIds)
{
    // An empty set given explicitly writes exams with no lenses. Only a missing set falls back to
    // the patient's lists.
    const std::set<int32_t> listed = lensIds ? *lensIds : BuildLensIdList(patient);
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

bool MakeExportZip(const std::string& packagePath, const PatientRecord& patient,
                   const std::optional<std::set<int32_t>>& lensIds)
{
    const QString folder = ProgramFilePath(QStringLiteral("XMLExport"));
    QDir().mkpath(folder);
    // The plain document stays in memory; an older run may have left one on disk.
    QFile::remove(folder + QStringLiteral("/emailexport.xml"));
    const std::string document = ExchangeDocument(patient, lensIds);
    // Only the scrambled bytes reach the disk. The same bytes are both the .bin file and the
    // archive's first entry.
    const std::vector<uint8_t> scrambled = ScrambleWithRandomHeader({document.begin(), document.end()});
    const QByteArray bin(reinterpret_cast<const char*>(scrambled.data()), static_cast<qsizetype>(scrambled.size()));
    QString error;
    if (!WriteWholeFile(folder + QStringLiteral("/emailexport.bin"), bin, &error)) {
        ShowMessage("Failed to create ZIP file to email - error was the exchange file could not be written: " +
                    error.toStdString());
        return false;
    }

    QByteArray package;
    std::string why;
    if (!PackArchive(bin, patient.id, package, why)) {
        ShowMessage("Failed to create ZIP file to email - error was " + why);
        return false;
    }
    // The package path is written only after the whole archive exists in memory.
    if (!WriteWholeFile(QString::fromStdString(packagePath), package, &error)) {
        ShowMessage("Failed to create ZIP file to email - error was cannot write " + packagePath + ": " +
                    error.toStdString());
        return false;
    }
    return true;
}
