#include "exchange/OpticianImport.h"

#include "catalogue/AnsiTextFile.h"
#include "catalogue/ProgramFolder.h"
#include "common/ExamFiles.h"
#include "common/PlainFileName.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTreeSync.h"
#include "database/ScopedTransaction.h"
#include "exchange/ExchangeXml.h"
#include "exchange/Scrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <pugixml.hpp>
#include <zip.h>

#include <sys/stat.h>

#include <charconv>
#include <memory>
#include <vector>

namespace {

constexpr zip_int64_t MaxEntries = 2000;
constexpr zip_uint64_t MaxEntrySize = 256ull * 1024 * 1024;

struct Entry
{
    std::string name;
    QByteArray bytes;
};

struct ZipCloser
{
    void operator()(zip_t* z) const { zip_discard(z); }
};

bool IsLink(zip_t* za, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) != 0)
        return true;
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Every entry into memory; false for a package that must not be unpacked.
bool ReadEntries(zip_t* za, std::vector<Entry>& entries)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || count > MaxEntries)
        return false;
    zip_uint64_t total = 0;
    for (zip_int64_t n = 0; n < count; ++n) {
        const auto i = static_cast<zip_uint64_t>(n);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return false;
        const std::string name = st.name;
        if (!IsPlainFileName(name) || IsLink(za, i))
            return false;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return false;
        total += st.size;
        if (st.size > MaxEntrySize || total > 4 * MaxEntrySize)
            return false;
        for (const Entry& e : entries)
            if (e.name == name)
                return false;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(za, i, 0), zip_fclose);
        if (!f)
            return false;
        // The size is only what the directory claims: memory grows with the bytes really
        // unpacked, and an entry holding more or fewer than it claims is refused.
        QByteArray bytes;
        char chunk[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(f.get(), chunk, sizeof chunk);
            if (n < 0 || static_cast<zip_uint64_t>(bytes.size()) + static_cast<zip_uint64_t>(n) > st.size)
                return false;
            if (n == 0)
                break;
            bytes.append(chunk, static_cast<qsizetype>(n));
        }
        if (static_cast<zip_uint64_t>(bytes.size()) != st.size)
            return false;
        entries.push_back({name, bytes});
    }
    return true;
}

// The files and folders one import made, so that a failed import takes away exactly those.
class WrittenFiles
{
public:
    // The folder with any missing parents.
    bool MakeFolder(const QString& path)
    {
        for (QString p = QDir::cleanPath(path); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
            m_folders.push_back(p);
            if (QFileInfo(p).path() == p)
                break;
        }
        return QDir().mkpath(path);
    }
    // A new file; never one that is already there.
    bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::NewOnly))
            return false;
        m_files.push_back(path);
        return f.write(bytes) == bytes.size() && f.flush();
    }
    void Remove() const
    {
        for (const QString& f : m_files)
            QFile::remove(f);
        for (const QString& d : m_folders) // deepest first
            QDir().rmdir(d);
    }

private:
    std::vector<QString> m_files;
    std::vector<QString> m_folders;
};

// The new patient with its exams and lenses, read back; false after a message.
bool StoreRows(const pugi::xml_document& doc, std::vector<ExchangeExam>& exams, int32_t optician,
               const std::string& folderName, PatientRecord& patient)
{
    std::string sourceId;
    FindOrAddPatient(sourceId, patient, optician);
    if (patient.id == 0)
        return false;
    std::string error;
    ReadPatientNode(patient, doc.child("patient"), error);
    if (!DBSave(patient, true))
        return false;
    for (ExchangeExam& x : exams) {
        x.exam.id = 0;
        x.exam.PatientID = patient.id;
        x.exam.Spare1 = folderName;
        if (!SaveExam(x.exam)) {
            ShowDatabaseError("The exam could not be saved.", InWords(LastSaveError()));
            return false;
        }
        for (LensRecord& lens : x.lenses) {
            lens.id = 0;
            lens.ExamID = x.exam.id;
            if (!SaveLens(lens))
                return false;
        }
    }
    return LoadPatient(patient);
}

} // namespace

std::string OpticianFolderName(const std::string& name)
{
    std::string out;
    for (char c : name)
        if (c != '\'' && c != '\\' && c != '/')
            out += c;
    return IsPlainFileName(out) ? out : std::string();
}

bool ImportOpticianZip(const std::string& packagePath, const std::string& opticianId)
{
    const std::string readFailure = "Failed to read " + packagePath;
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> za(zip_open(packagePath.c_str(), ZIP_RDONLY, &code));
    if (!za) {
        ShowMessage("Failed to open the ZIP file, please ensure you are opening a valid ZIP file");
        return false;
    }
    int32_t optician = 0;
    const auto res = std::from_chars(opticianId.data(), opticianId.data() + opticianId.size(), optician);
    QSqlQuery q(DBConnection());
    q.prepare(QStringLiteral("SELECT name FROM Optician WHERE id = ?"));
    q.addBindValue(optician);
    if (res.ec != std::errc() || res.ptr != opticianId.data() + opticianId.size() || !q.exec() || !q.next()) {
        ShowMessage("Please select an optician first");
        return false;
    }
    const std::string folderName = OpticianFolderName(q.value(0).toString().toStdString());
    const std::string folderPath = folderName.empty() ? std::string() : ExamFileFolder(folderName);

    std::vector<Entry> entries;
    const bool readable = ReadEntries(za.get(), entries);
    bool hasMaster = false;
    for (const Entry& e : entries)
        hasMaster = hasMaster || e.name.rfind("emailexport.", 0) == 0;
    if (readable && !hasMaster) {
        ShowMessage("ZIP file does not contain master emailexport file, unable to open, please ensure you are "
                    "opening a valid ZIP file");
        return false;
    }
    if (!readable || folderPath.empty()) {
        ShowMessage(readFailure);
        return false;
    }

    // The document, from the scrambled file or the plain one.
    QByteArray xml;
    std::vector<const Entry*> examFiles;
    for (const Entry& e : entries) {
        if (e.name == "emailexport.bin") {
            const std::vector<uint8_t> in(e.bytes.begin(), e.bytes.end());
            const std::vector<uint8_t> out = UnscrambleBytes(in, ExchangeScrambleKey());
            xml = QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
        } else if (e.name == "emailexport.xml") {
            if (xml.isEmpty())
                xml = e.bytes;
        } else {
            examFiles.push_back(&e);
        }
    }
    pugi::xml_document doc;
    std::vector<ExchangeExam> exams;
    if (!ReadExchangeDocument(doc, xml, exams)) {
        ShowMessage(readFailure);
        return false;
    }
    const QDir folder(QString::fromStdString(folderPath));
    for (const Entry* e : examFiles) {
        QFile existing(folder.filePath(QString::fromStdString(e->name)));
        if (existing.exists() && (!existing.open(QIODevice::ReadOnly) || existing.readAll() != e->bytes)) {
            ShowMessage(readFailure + ": " + e->name + " differs from the file of that name already stored");
            return false;
        }
    }

    // Everything checked: unpack and store, all of it or nothing. The write lock comes
    // first, so a database another program holds stops the import before any file is made.
    BusyPointer busy;
    ScopedTransaction transaction;
    if (!transaction.Begun()) {
        ShowMessage(readFailure + ": " + InWords(transaction.Error()).toStdString());
        return false;
    }
    WrittenFiles written;
    std::string failure;
    if (!written.MakeFolder(folder.path()))
        failure = "cannot make " + folder.path().toStdString();
    for (const Entry* e : examFiles) {
        const QString path = folder.filePath(QString::fromStdString(e->name));
        if (!failure.empty() || QFile::exists(path))
            continue;
        if (!written.Write(path, e->bytes))
            failure = "cannot write " + path.toStdString();
    }
    PatientRecord filled;
    if (failure.empty() && !StoreRows(doc, exams, optician, folderName, filled))
        failure = "nothing was imported";
    if (failure.empty() && !transaction.Commit())
        failure = "nothing was imported. " + InWords(transaction.Error()).toStdString();
    if (!failure.empty()) {
        transaction.Rollback();
        written.Remove();
        if (filled.id != 0)
            TreeSync().RemovePatientNode(filled.id);
        ShowMessage(readFailure + ": " + failure);
        return false;
    }
    // The branch shows the exams and lenses stored after the patient's own save.
    QSqlQuery row(DBConnection());
    row.prepare(QStringLiteral("SELECT * FROM Patient WHERE id = ?"));
    row.addBindValue(filled.id);
    if (row.exec() && row.next())
        TreeSync().RefreshPatientNode(row.record());
    CurrentPatient = filled;
    return true;
}
