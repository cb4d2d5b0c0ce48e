/*
 * Implements the UI services with Qt. Button, icon and answer values are mapped to QMessageBox
 * values and back. Each dialog is parented by Owner, which prefers the active modal widget over
 * the main window. While a message box is open, any override cursor is covered by an arrow. The
 * spin boxes' messages and beeps are routed through Ui().
 */
#include "mainwindow/QtUiServices.h"

#include "spinex1/Spinex1.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QString Q(const std::string& s)
{
    // Treats the text as UTF-8, as QString::fromStdString does.
    return QString::fromStdString(s);
}

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    // Exclamation maps to Qt's Warning icon; None and any unlisted value give no icon.
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQtButtons(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return QMessageBox::Ok;
    case MsgButtons::OKCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // An unlisted value falls back to a lone Ok button.
    return QMessageBox::Ok;
}

QMessageBox::StandardButton ToQtButton(MsgAnswer answer)
{
    switch (answer) {
    case MsgAnswer::OK: return QMessageBox::Ok;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    }
    // An unlisted answer sets no default button.
    return QMessageBox::NoButton;
}

} // namespace

QWidget* QtUiServices::Owner() const
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return parentWindow;
}

MsgAnswer QtUiServices::MsgBox(const std::string& text, const std::string& title, MsgButtons buttons,
                               MsgIcon icon)
{
    // Yes is the default in Yes/No boxes, and OK in OK and OK/Cancel boxes.
    const bool yesFirst = buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel;
    return MsgBoxDefault(text, title, buttons, icon, yesFirst ? MsgAnswer::Yes : MsgAnswer::OK);
}

MsgAnswer QtUiServices::MsgBoxDefault(const std::string& text, const std::string& title, MsgButtons buttons,
                                      MsgIcon icon, MsgAnswer defaultAnswer)
{
    // A message must be readable even while the busy pointer is showing.
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Override cursors stack, so pushing an arrow and restoring it afterwards brings back the wait
    // cursor.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    // An empty title becomes ProgramTitle.
    QMessageBox box(ToQtIcon(icon), Q(title.empty() ? ProgramTitle : title), Q(text), ToQtButtons(buttons),
                    Owner());
    box.setDefaultButton(ToQtButton(defaultAnswer));
    const int pressed = box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();
    switch (pressed) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    // Any other result, such as Ok or a box dismissed without one of these buttons, reads as No in
    // a Yes/No box and as OK otherwise.
    default: return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::OK;
    }
}

std::string QtUiServices::ChooseOpenFile(const std::string& title, const std::string& startFolder,
                                         const std::string& filter)
{
    // A cancelled dialog gives an empty path.
    return QFileDialog::getOpenFileName(Owner(), Q(title), Q(startFolder), Q(filter)).toStdString();
}

std::string QtUiServices::ChooseSaveFile(const std::string& title, const std::string& startFolder,
                                         const std::string& filter)
{
    return QFileDialog::getSaveFileName(Owner(), Q(title), Q(startFolder), Q(filter)).toStdString();
}

std::string QtUiServices::ChooseNewFile(const std::string& title, const std::string& startFolder,
                                        const std::string& filter)
{
    // The same as ChooseSaveFile, except that choosing an existing file asks for no confirmation.
    return QFileDialog::getSaveFileName(Owner(), Q(title), Q(startFolder), Q(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite)
        .toStdString();
}

std::string QtUiServices::ChooseFolder(const std::string& title, const std::string& startFolder)
{
    return QFileDialog::getExistingDirectory(Owner(), Q(title), Q(startFolder)).toStdString();
}

void QtUiServices::Beep()
{
    QApplication::beep();
}

void QtUiServices::SetBusy(bool busy)
{
    // Each SetBusy(true) pushes a wait cursor, so it needs a matching SetBusy(false) to pop it.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void RouteSpinBoxMessagesToUi()
{
    // The widget passed by the spin box is ignored; Owner picks the parent instead.
    Spinex1::SetHooks({[](QWidget*, const QString& text, const QString& title) {
                           Ui().MsgBox(text.toStdString(), title.toStdString(), MsgButtons::OK, MsgIcon::Information);
                       },
                       [] { Ui().Beep(); }});
}
