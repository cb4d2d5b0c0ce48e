/*
 * Runs one order-PDF job at a time through two file-scope values: s_path, set by a preparation,
 * and s_file, the WholeFileWriter being painted into. A preparation (save-as or e-mail) drops any
 * earlier job and records the new path. PrintOrderToPdf then opens a writer and paints the page
 * into it, and FinishPdfJob commits it and drops it. A failed open or paint cancels or drops the
 * writer, so FinishPdfJob then has nothing to commit and returns false.
 */
#include "orders/PdfOutput.h"

#include "catalogue/ProgramFolder.h"
#include "catalogue/WholeFile.h"
#include "common/PlainFileName.h"
#include "common/UiServices.h"
#include "orders/OrderPage.h"
#include "orders/OrderRecords.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <memory>

namespace {

// Empty means no job is prepared, and PrintOrderToPdf refuses to paint.
QString s_path;
// Set only from a successful open in PrintOrderToPdf until the commit in FinishPdfJob or a
// failure.
std::unique_ptr<WholeFileWriter> s_file;

// Order PDFs carry patient data: their folder is the user's alone.
QString PdfFolder()
{
    const QString folder = ProgramFilePath(QStringLiteral("pdf"));
    // Called on every preparation, so the folder exists before the chooser or the delete looks at
    // it.
    MakeUserOnlyFolder(folder);
    return folder;
}

void ReportPdfFailure(const QString& reason)
{
    ShowMessage("The PDF " + s_path.toStdString() + " cannot be written (" + reason.toStdString() + ").",
                "Print To PDF", MsgIcon::Exclamation);
}

void StartJob(const QString& path)
{
    s_file.reset();
    s_path = path;
}

} // namespace

bool PreparePdfSaveAs(const std::string& defaultName)
{
    // The job is cleared before asking, so a cancelled chooser cannot leave an earlier path that
    // PrintOrderToPdf would still paint to.
    StartJob({});
    const QString start = PdfFolder() + QLatin1Char('/') + QString::fromStdString(PlainFileName(defaultName));
    QString chosen = QString::fromStdString(
        Ui().ChooseSaveFile("Save PDF As", start.toStdString(), "PDF File (*.pdf)"));
    if (chosen.isEmpty())
        return false;
    // The chooser asked about replacing the name it gave back; a name that gains its
    // extension here is asked about here.
    if (!chosen.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        chosen += QStringLiteral(".pdf");
        if (QFileInfo::exists(chosen) &&
            Ui().MsgBox(chosen.toStdString() + " already exists.\nDo you want to replace it?", "Save PDF As",
                        MsgButtons::YesNo, MsgIcon::Exclamation) != MsgAnswer::Yes)
            return false;
    }
    StartJob(chosen);
    return true;
}

bool PreparePdfForEmail(const std::string& name)
{
    StartJob({});
    const QString path = PdfFolder() + QLatin1Char('/') + QString::fromStdString(PlainFileName(name));
    // A stale file of the same name is removed before painting. If the removal fails,
    // AttachmentPath stays as the caller left it and no job is set.
    if (QFileInfo::exists(path) && !QFile::remove(path)) {
        ShowMessage("The old order PDF " + path.toStdString() + " cannot be deleted.", "Email",
                    MsgIcon::Exclamation);
        return false;
    }
    // Set before painting. Email clears it again if painting or committing fails.
    AttachmentPath = path.toStdString();
    StartJob(path);
    return true;
}

bool PrintOrderToPdf()
{
    if (s_path.isEmpty())
        return false;
    s_file = std::make_unique<WholeFileWriter>(s_path);
    if (!s_file->Open()) {
        ReportPdfFailure(s_file->Failure());
        s_file.reset();
        return false;
    }
    QPdfWriter writer(s_file->Device());
    writer.setCreator(QStringLiteral("CORVIA"));
    writer.setTitle(QStringLiteral("Lens order"));
    // PrintOrder sets A4 portrait with no margins on the writer, so the PDF page matches the
    // printed page.
    if (!PrintOrder(writer)) {
        ShowMessage("The order page could not be made into the PDF " + s_path.toStdString() + ".",
                    "Print To PDF", MsgIcon::Exclamation);
        s_file->Cancel();
        s_file.reset();
        return false;
    }
    return true;
}

bool FinishPdfJob()
{
    // Covers a job whose paint failed or was never run, and a second call after a commit.
    if (!s_file)
        return false;
    const bool committed = s_file->Commit();
    if (!committed)
        ReportPdfFailure(s_file->Failure());
    // Dropped whether or not the commit succeeds; s_path stays, so PreparedPdfPath still reports
    // the last prepared file.
    s_file.reset();
    return committed;
}

std::string PreparedPdfPath()
{
    return s_path.toStdString();
}
