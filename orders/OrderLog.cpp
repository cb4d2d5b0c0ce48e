/*
 * Keeps the order log. FillOrderRecord and FillOrderEyeSummary build a record from the patient,
 * exams and lenses. OrderSummaryLineText turns that record into one line of 45 fields joined by ¬,
 * and AppendOrderSummaryTo adds the line in quotes to the file while holding a lock file.
 * LoadOrderSummariesFrom reads the file back, keeping only the quoted lines that
 * ParseOrderSummaryLine accepts. Reals are written and read with the current locale's decimal
 * separator, so the writer and the reader must share that setting.
 */
#include "orders/OrderLog.h"

#include "catalogue/AnsiTextFile.h"
#include "catalogue/ProgramFolder.h"
#include "catalogue/WholeFile.h"
#include "common/NumberFormat.h"
#include "common/UiServices.h"

#include <QFile>
#include <QLocale>
#include <QLockFile>
#include <QStringList>

#include <charconv>

namespace {

const QChar Separator(0x00AC);
// Five order fields are followed by 20 for each eye: 5 + 2 × 20 = 45.
constexpr int FieldCount = 45;
constexpr int EyeFieldCount = 20;

QChar DecimalSeparator()
{
    // Uses the separator of the user's current locale; an empty one falls back to a point.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// A field may hold no separator, no double quote and no line break, or the line
// would not read back: "¬" becomes "-", a double quote an apostrophe, breaks go.
QString SafeField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == Separator)
            out += QLatin1Char('-');
        else if (c == QLatin1Char('"'))
            out += QLatin1Char('\'');
        else if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            out += c;
    }
    return out;
}

QString TextField(const std::string& text)
{
    return SafeField(QString::fromStdString(text));
}

QString RealField(double value)
{
    // An empty result becomes 0, so the field never reads back as empty, which ReadReal would
    // reject.
    QString s = QString::fromStdString(GeneralNumber(value));
    if (s.isEmpty())
        s = QStringLiteral("0");
    // Under a comma locale, 7.8 is written as 7,8.
    return s.replace(QLatin1Char('.'), DecimalSeparator());
}

QString DateField(const Date& d)
{
    return QString::fromStdString(DateText(d));
}

QString FlagField(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

bool ReadReal(const QString& text, double& out)
{
    QString s = text;
    const QChar sep = DecimalSeparator();
    // Under a comma locale a point is refused and the comma becomes a point: "7,80" reads as 7.8,
    // while "7.80" fails.
    if (sep != QLatin1Char('.')) {
        if (s.contains(QLatin1Char('.')))
            return false;
        s.replace(sep, QLatin1Char('.'));
    }
    const std::string t = s.toStdString();
    if (t.empty())
        return false;
    double v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be a number: "7.8mm" leaves characters over and fails.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size())
        return false;
    out = v;
    return true;
}

bool ReadDate(const QString& text, Date& out)
{
    return ParseDateText(text.toStdString(), out);
}

bool ReadFlag(const QString& text, bool& out)
{
    // Only the exact words that FlagField writes are accepted.
    if (text == QLatin1String("True"))
        out = true;
    else if (text == QLatin1String("False"))
        out = false;
    else
        return false;
    return true;
}

template <std::size_t N>
void ReadFixed(const QString& text, FixedText<N>& out)
{
    out = text.toStdString();
}

// The 20 fields of one eye from parts [first, first + 20).
bool ReadEye(const QStringList& parts, int first, OrderEyeSummary& eye)
{
    // Field n of the eye is 1-based: with first = 5, p(1) is parts[5].
    auto p = [&](int n) { return parts.at(first + n - 1); };
    OrderEyeSummary e;
    // Design, engraving, material, tint and instrument (fields 8, 10, 13, 19 and 20) are text and
    // always accepted; every other field must parse.
    bool ok = ReadReal(p(1), e.AEL) && ReadReal(p(2), e.RxAxis) && ReadReal(p(3), e.BOZD) &&
              ReadReal(p(4), e.BOZR) && ReadReal(p(5), e.BOZRSteep) && ReadReal(p(6), e.RxBVD) &&
              ReadReal(p(7), e.RxCylinder) && ReadReal(p(9), e.TotalDiameter) &&
              ReadDate(p(11), e.ExamDate) && ReadReal(p(12), e.K1) && ReadReal(p(14), e.BackVertexPower) &&
              ReadFlag(p(15), e.Ordered) && ReadReal(p(16), e.RxSphere) && ReadReal(p(17), e.K2) &&
              ReadReal(p(18), e.CentreThickness);
    if (!ok)
        return false;
    ReadFixed(p(8), e.Design);
    ReadFixed(p(10), e.Engraving);
    ReadFixed(p(13), e.Material);
    ReadFixed(p(19), e.Tint);
    e.Instrument = p(20).toStdString();
    // eye changes only when all fields parse.
    eye = e;
    return true;
}

void ReportNotWritten(const QString& path, const QString& reason)
{
    ShowMessage("The order log " + path.toStdString() + " cannot be written. " + reason.toStdString() +
                    ". This order was not logged; the log keeps the orders it held.",
                "Order log", MsgIcon::Exclamation);
}

} // namespace

void FillOrderEyeSummary(OrderEyeSummary& eye, const ExamRecord& exam, const LensRecord& lens)
{
    const BackSurface& b = lens.back_surface;
    eye.Instrument = exam.Topographer;
    eye.ExamDate = exam.date;
    eye.K1 = exam.R0Flat;
    eye.K2 = exam.R0Steep;
    eye.BOZR = b.r(1);
    eye.BOZRSteep = b.r_steep(1);
    eye.BOZD = b.d(1);
    // The last zone's diameter is the overall diameter; a zone count outside 1..10 stores 0.
    eye.TotalDiameter = (b.n >= 1 && b.n <= 10) ? b.d(b.n) : 0.0;
    // Rigid lenses take the rigid material's name and all others the soft material's.
    eye.Material = lens.is_rigid_lens ? lens.rigid_material.mat_name.Raw() : lens.soft_material.mat_name.Raw();
    eye.Tint = lens.tint.Raw();
    eye.Design = lens.design.Raw();
    eye.AEL = b.z(2);
    eye.BackVertexPower = lens.bvp;
    eye.CentreThickness = lens.tc;
    eye.Engraving = lens.engrave.Raw();
}

void FillOrderRecord(OrderLogRecord& record, const PatientRecord& patient, const std::string& notes,
                     bool rightChosen, const ExamRecord& rightExam, const LensRecord& rightLens,
                     bool leftChosen, const ExamRecord& leftExam, const LensRecord& leftLens)
{
    record.FirstName = patient.FirstName;
    record.LastName = patient.LastName;
    record.Notes = notes;
    Date today = Date::Now();
    // The order date keeps the day only.
    today.hour = today.minute = today.second = 0;
    record.OrderDate = today;

    // Prescription fields are filled for both eyes, but lens fields only for a chosen eye, so an
    // unchosen eye keeps the lens values the record already held.
    record.LeftEye.Ordered = leftChosen;
    record.LeftEye.RxSphere = patient.lt_sph_pwr;
    record.LeftEye.RxCylinder = patient.lt_cyl_pwr;
    record.LeftEye.RxAxis = patient.lt_axis;
    record.LeftEye.RxBVD = patient.lt_bvd;
    record.RightEye.Ordered = rightChosen;
    record.RightEye.RxSphere = patient.rt_sph_pwr;
    record.RightEye.RxCylinder = patient.rt_cyl_pwr;
    record.RightEye.RxAxis = patient.rt_axis;
    record.RightEye.RxBVD = patient.rt_bvd;
    if (rightChosen)
        FillOrderEyeSummary(record.RightEye, rightExam, rightLens);
    if (leftChosen)
        FillOrderEyeSummary(record.LeftEye, leftExam, leftLens);
}

QString OrderEyeSummaryText(const OrderEyeSummary& e)
{
    // The field order here must match the positions that ReadEye reads.
    const QStringList fields = {
        RealField(e.AEL),           RealField(e.RxAxis),           RealField(e.BOZD),
        RealField(e.BOZR),          RealField(e.BOZRSteep),        RealField(e.RxBVD),
        RealField(e.RxCylinder),    TextField(e.Design.Raw()),     RealField(e.TotalDiameter),
        TextField(e.Engraving.Raw()), DateField(e.ExamDate),       RealField(e.K1),
        TextField(e.Material.Raw()), RealField(e.BackVertexPower), FlagField(e.Ordered),
        RealField(e.RxSphere),      RealField(e.K2),               RealField(e.CentreThickness),
        TextField(e.Tint.Raw()),    TextField(e.Instrument)};
    return fields.join(Separator);
}

QString OrderSummaryLineText(const OrderLogRecord& r)
{
    // The left eye comes before the right: the left occupies parts 5 to 24 and the right 25 to 44.
    // Emailed is written, but FillOrderRecord does not set it.
    const QStringList fields = {DateField(r.OrderDate), TextField(r.FirstName), TextField(r.LastName),
                                TextField(r.Notes), FlagField(r.Emailed), OrderEyeSummaryText(r.LeftEye),
                                OrderEyeSummaryText(r.RightEye)};
    return fields.join(Separator);
}

QString OrderSummaryPath()
{
    return ProgramFilePath(QStringLiteral("OrderSummary.txt"));
}

bool AppendOrderSummaryTo(const QString& path, const OrderLogRecord& record)
{
    // The line is quoted and ends in CR LF; SafeField has already removed quotes and breaks from
    // the fields, so only the outer quotes remain.
    const QByteArray line = "\"" + EncodeAnsi(OrderSummaryLineText(record)) + "\"\r\n";
    QLockFile lock(path + QStringLiteral(".lock"));
    // A lock older than 30 s counts as stale and is taken over; otherwise up to 10 s are spent
    // waiting for it.
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(10000)) {
        // LockFailedError means another process holds the lock; any other error means the lock
        // file could not be made.
        if (lock.error() == QLockFile::LockFailedError)
            ShowMessage("The order log " + path.toStdString() +
                            " is in use by another program; this order was not logged.",
                        "Order log", MsgIcon::Exclamation);
        else
            ReportNotWritten(path, PlainWriteFailure(path, QStringLiteral("Its lock file cannot be made")));
        return false;
    }
    QByteArray bytes;
    QFile old(path);
    // A missing log starts empty; an unreadable one stops the append without touching the file.
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly)) {
            ShowMessage("The order log " + path.toStdString() + " cannot be read (" +
                            old.errorString().toStdString() + "); this order was not logged.",
                        "Order log", MsgIcon::Exclamation);
            return false;
        }
        bytes = old.readAll();
        old.close();
    }
    // A last line without its break gets one, so the new line starts on a line of its own.
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n"))
        bytes += "\r\n";
    bytes += line;
    QString error;
    // The whole file is rewritten with the old contents plus the new line; the lock is released
    // when lock goes out of scope.
    if (!WriteWholeFile(path, bytes, &error)) {
        ReportNotWritten(path, error);
        return false;
    }
    return true;
}

bool AppendOrderSummary()
{
    // Logs the shared OrderRecord to the program folder's OrderSummary.txt.
    return AppendOrderSummaryTo(OrderSummaryPath(), OrderRecord);
}

bool ParseOrderSummaryLine(const QString& line, OrderLogRecord& record)
{
    const QStringList parts = line.split(Separator);
    // A line whose ¬ count is anything other than 44 is rejected.
    if (parts.size() != FieldCount)
        return false;
    OrderLogRecord r;
    if (!ReadDate(parts.at(0), r.OrderDate) || !ReadFlag(parts.at(4), r.Emailed))
        return false;
    r.FirstName = parts.at(1).toStdString();
    r.LastName = parts.at(2).toStdString();
    r.Notes = parts.at(3).toStdString();
    if (!ReadEye(parts, 5, r.LeftEye) || !ReadEye(parts, 5 + EyeFieldCount, r.RightEye))
        return false;
    // record is written only when every field parses.
    record = r;
    return true;
}

std::vector<OrderLogRecord> LoadOrderSummariesFrom(const QString& path)
{
    std::vector<OrderLogRecord> out;
    QFile file(path);
    // A missing or unreadable log gives an empty list with no message.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QString text = DecodeAnsi(file.readAll());
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A quoted line yields the text between its quotes; a line cut short lacks the
        // closing quote and is no order line.
        if (line.size() < 2 || !line.startsWith(QLatin1Char('"')) || !line.endsWith(QLatin1Char('"')))
            continue;
        OrderLogRecord r;
        // The quotes are cut off before splitting: "abc" yields abc.
        if (ParseOrderSummaryLine(line.mid(1, line.size() - 2), r))
            out.push_back(r);
    }
    return out;
}

std::vector<OrderLogRecord> LoadOrderSummaries()
{
    return LoadOrderSummariesFrom(OrderSummaryPath());
}
