#include "exchange/OpticianImport.h"

#include "catalogue/AnsiTextFile.h"
#include "catalogue/ProgramFolder.h"
#include "common/Date.h"
#include "common/ExamFiles.h"
#include "common/PlainFileName.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "database/DatabaseFile.h"
#include "database/ExamFileRemoval.h"
#include "database/ExamFileRows.h"
#include "database/LensStore.h"
#include "database/PatientStore.h"
#include "database/PatientTreeSync.h"
#include "database/ScopedTransaction.h"
#include "exchange/ExchangePackage.h"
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

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr zip_int64_t MaxEntries = 2000;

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

// Why an entry cannot be unpacked as a file of the optician's folder; empty when it can.
std::string NotAPlainFile(const std::string& name, bool isLink)
{
    if (name.empty())
        return "an entry has no name";
    if (name == "." || name == "..")
        return "the entry \"" + name + "\" names a folder, not a file";
    if (isLink)
        return "the entry \"" + name + "\" is a link, not a file";
    if (name.find_first_of("/\\") != std::string::npos)
        return "the entry \"" + name + "\" lies in a folder, where a package holds plain files only";
    if (!IsPlainFileName(name))
        return "an entry's name holds a control character";
    return {};
}

bool IsMasterName(const std::string& name)
{
    return name.rfind("emailexport.", 0) == 0;
}

std::string Megabytes(zip_uint64_t bytes)
{
    return std::to_string(bytes / (1u << 20)) + "." + std::to_string(bytes % (1u << 20) * 10 / (1u << 20)) + " MB";
}

// Checks every entry and reads those `wanted` accepts into memory; empty, or why the
// package must not be unpacked.
std::string ReadEntries(zip_t* za, const std::function<bool(const std::string&)>& wanted, std::vector<Entry>& entries)
{
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || count > MaxEntries)
        return "it holds more than " + std::to_string(MaxEntries) + " entries";
    std::set<std::string> names;
    for (zip_int64_t n = 0; n < count; ++n) {
        const auto i = static_cast<zip_uint64_t>(n);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return "an entry cannot be read";
        const std::string name = st.name;
        if (const std::string why = NotAPlainFile(name, IsLink(za, i)); !why.empty())
            return why;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return "the entry " + name + " is encrypted";
        if (!names.insert(name).second)
            return "the entry " + name + " is there twice";
        const zip_uint64_t limit = IsMasterName(name) ? MaxExchangeDocumentSize : MaxExportFileBytes;
        if (st.size > limit)
            return "the entry " + name + " is " + Megabytes(st.size) + ", far larger than any exam file (" +
                   Megabytes(limit) + " at most)";
        if (!wanted(name))
            continue;
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen_index(za, i, 0), zip_fclose);
        if (!f)
            return "the entry " + name + " cannot be unpacked";
        // The size is only what the directory claims: memory grows with the bytes really
        // unpacked, and an entry holding more or fewer than it claims is refused.
        QByteArray bytes;
        char chunk[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(f.get(), chunk, sizeof chunk);
            if (got < 0 || static_cast<zip_uint64_t>(bytes.size()) + static_cast<zip_uint64_t>(got) > st.size)
                return "the entry " + name + " does not hold what the package says";
            if (got == 0)
                break;
            bytes.append(chunk, static_cast<qsizetype>(got));
        }
        if (static_cast<zip_uint64_t>(bytes.size()) != st.size)
            return "the entry " + name + " does not hold what the package says";
        entries.push_back({name, bytes});
    }
    return {};
}

// The stored names of the package's exams, or why one of them cannot be stored: not a
// name a delete could remove, too long, or the beginning of another of the package's names.
std::string ExamFileNames(const std::vector<ExchangeExam>& exams, std::set<std::string>& owned)
{
    std::vector<std::string> stored;
    for (const ExchangeExam& x : exams) {
        const std::string& name = x.exam.FileName;
        if (x.exam.Topographer == "Manual" || name.empty())
            continue;
        const std::string refused = "the exam file name \"" + name + "\" ";
        if (!IsStorableExamFileName(name))
            return refused + "cannot name a file";
        if (!ExamFileNamesFit(x.exam.Topographer, name))
            return refused + TooLongFileNameReason();
        for (const std::string& other : stored)
            if (other.starts_with(name) || name.starts_with(other))
                return refused + "clashes with the package's exam file \"" + other + "\"";
        stored.push_back(name);
        for (const std::string& file : ExamOwnedFileNames(x.exam.Topographer, name))
            owned.insert(file);
    }
    return {};
}

const Entry* FindEntry(const std::vector<Entry>& entries, const std::string& name)
{
    for (const Entry& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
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
    // Takes the files and folders away again once the rows are rolled back. The rollback gave
    // the lock back, and another program may meanwhile have stored exams that own some of
    // these very files: so, under a fresh lock, a file goes only while no stored exam owns it
    // (as a delete does), and a folder only when empty. What stays is a leftover the next
    // import replaces.
    void Remove(const std::string& folderName) const
    {
        ScopedTransaction lock;
        if (!lock.Begun())
            return;
        for (const QString& path : m_files)
            RemoveUnownedExamFile(folderName, QFileInfo(path).fileName().toStdString());
        for (const QString& d : m_folders) // deepest first
            QDir().rmdir(d);
    }

private:
    std::vector<QString> m_files;
    std::vector<QString> m_folders;
};

// True when the file holds exactly these bytes: it is kept as it is.
bool SameBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return QFileInfo(path).isFile() && !QFileInfo(path).isSymLink() && f.size() == bytes.size() &&
           f.open(QIODevice::ReadOnly) && f.readAll() == bytes;
}

// Nothing at all at the path, not even a dangling link.
bool NothingThere(const QString& path)
{
    const QFileInfo fi(path);
    return !fi.exists() && !fi.isSymLink();
}

// True when the file's owners are this very exam (another package of the patient may have
// stored it twice): a missing file is filled only from its own exam, never another person's.
bool OwnedOnlyBy(const std::vector<ExamRecord>& owners, const ExamRecord& exam)
{
    return !owners.empty() && std::all_of(owners.begin(), owners.end(), [&](const ExamRecord& owner) {
        return SameExamInDocument(owner, exam);
    });
}

// Why one of the exams cannot join the optician's folder, checked under the write lock: its
// name begins another stored exam's name (or the reverse), or an exam row bears it already
// and the stored file differs from the package's. The same exam from a second package of
// the patient shares the stored file; a stored file that is missing (its package came
// without it) is filled from that same exam.
std::string StoredNameConflict(const std::vector<ExchangeExam>& exams, const std::string& folderName,
                               const QDir& folder, const std::vector<Entry>& entries)
{
    for (const ExchangeExam& x : exams) {
        const std::string& name = x.exam.FileName;
        if (x.exam.Topographer == "Manual" || name.empty())
            continue;
        QSqlError failure;
        const std::string unread = "the stored exams could not be read. ";
        const std::optional<std::string> overlap = ClashingExamFileName(name, folderName, &failure);
        const RowCheck rows = !overlap          ? RowCheck::Unknown
                              : overlap->empty() ? ExamRowNamesFile(name, folderName, &failure)
                                                 : RowCheck::NoRow;
        if (rows == RowCheck::Unknown)
            return unread + InWords(failure).toStdString();
        std::string clash = *overlap;
        if (rows == RowCheck::Named)
            for (const std::string& file : ExamOwnedFileNames(x.exam.Topographer, name))
                if (const Entry* e = FindEntry(entries, file)) {
                    const QString path = folder.filePath(QString::fromStdString(file));
                    if (SameBytes(path, e->bytes))
                        continue;
                    std::optional<std::vector<ExamRecord>> owners;
                    if (NothingThere(path) && !(owners = ExamsOwningFile(file, folderName, &failure)))
                        return unread + InWords(failure).toStdString();
                    if (!owners || !OwnedOnlyBy(*owners, x.exam))
                        clash = name;
                }
        if (!clash.empty())
            return "the exam file name \"" + name + "\" clashes with the stored exam file \"" + clash + "\"";
    }
    return {};
}

// The exams whose files the package does not carry and the folder does not hold, one a line.
std::string ExamsWithoutFiles(const std::vector<ExchangeExam>& exams, const QDir& folder)
{
    std::string missing;
    for (const ExchangeExam& x : exams) {
        std::vector<std::string> names;
        if (!PackedExamFileNames(x.exam.Topographer, x.exam.FileName, names))
            continue;
        for (const std::string& file : names)
            if (!QFileInfo(folder.filePath(QString::fromStdString(file))).isFile()) {
                missing += "\n" + x.exam.Topographer + " exam " + x.exam.FileName + " of " +
                           ShortDateText(x.exam.date);
                break;
            }
    }
    return missing;
}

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
    // An open query would make the write lock below fail at once instead of waiting.
    q.finish();
    const std::string folderPath = folderName.empty() ? std::string() : ExamFileFolder(folderName);

    // The document first: its exams name the only other entries that are unpacked.
    std::vector<Entry> master;
    std::string refusal = ReadEntries(za.get(), IsMasterName, master);
    if (refusal.empty() && master.empty()) {
        ShowMessage("ZIP file does not contain master emailexport file, unable to open, please ensure you are "
                    "opening a valid ZIP file");
        return false;
    }
    if (!refusal.empty() || folderPath.empty()) {
        ShowMessage(readFailure + (refusal.empty() ? "" : ": " + refusal));
        return false;
    }

    // The document, from the scrambled file or the plain one.
    QByteArray xml;
    for (const Entry& e : master) {
        if (e.name == "emailexport.bin") {
            const std::vector<uint8_t> in(e.bytes.begin(), e.bytes.end());
            const std::vector<uint8_t> out = UnscrambleBytes(in, ExchangeScrambleKey());
            xml = QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
        } else if (e.name == "emailexport.xml" && xml.isEmpty()) {
            xml = e.bytes;
        }
    }
    pugi::xml_document doc;
    std::vector<ExchangeExam> exams;
    std::string why;
    if (!ReadExchangeDocument(doc, xml, exams, &why)) {
        ShowMessage(readFailure + ": " + why);
        return false;
    }
    std::set<std::string> owned;
    refusal = ExamFileNames(exams, owned);
    std::vector<Entry> examFiles;
    if (refusal.empty())
        refusal = ReadEntries(za.get(), [&](const std::string& name) { return owned.contains(name); }, examFiles);
    if (!refusal.empty()) {
        ShowMessage(readFailure + ": " + refusal);
        return false;
    }
    const QDir folder(QString::fromStdString(folderPath));
    // Everything in the package checked: now, under the write lock, the names against the
    // stored exams, then the files and the rows, all of it or nothing. The lock comes first,
    // so two programs importing at once see each other's exams, and a database another
    // program holds stops the import before any file is made.
    BusyPointer busy;
    ScopedTransaction transaction;
    if (!transaction.Begun()) {
        ShowMessage("The package " + packagePath + " could not be imported.\n\n" +
                    InWords(transaction.Error()).toStdString());
        return false;
    }
    refusal = StoredNameConflict(exams, folderName, folder, examFiles);
    if (!refusal.empty()) {
        transaction.Rollback();
        ShowMessage(readFailure + ": " + refusal);
        return false;
    }
    // A stored file no exam row names is a leftover of an import cut short, and is replaced;
    // one a row names holds these very bytes (checked above) and is kept, or is missing and
    // is written.
    WrittenFiles written;
    std::string failure;
    if (!written.MakeFolder(folder.path()))
        failure = "cannot make " + folder.path().toStdString();
    for (const Entry& e : examFiles) {
        const QString path = folder.filePath(QString::fromStdString(e.name));
        if (!failure.empty() || SameBytes(path, e.bytes))
            continue;
        QFile::remove(path);
        if (!written.Write(path, e.bytes))
            failure = "cannot write " + path.toStdString();
    }
    PatientRecord filled;
    if (failure.empty() && !StoreRows(doc, exams, optician, folderName, filled))
        failure = "nothing was imported";
    if (failure.empty() && !transaction.Commit())
        failure = "nothing was imported. " + InWords(transaction.Error()).toStdString();
    if (!failure.empty()) {
        transaction.Rollback();
        written.Remove(folderName);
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
    if (const std::string missing = ExamsWithoutFiles(exams, folder); !missing.empty())
        ShowMessage("The package " + packagePath + " came without the files of these exams, which cannot be "
                    "shown until their files are sent again:" + missing);
    return true;
}
