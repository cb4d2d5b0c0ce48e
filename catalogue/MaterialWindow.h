#pragma once

#include <QDialog>

class QLayout;
class QPushButton;

// What the four material windows share: a fixed-size, centred dialog holding the kind's form,
// a row of buttons under it, a rule and the permeability note. The fields of each kind live in
// RigidMatForm and SoftMatForm.
class MaterialWindow : public QDialog
{
    Q_OBJECT

protected:
    // `soft` paints the soft windows' background, else white.
    MaterialWindow(QWidget* parent, const char* name, const QString& title, bool soft);

    // Lays the window out (sizes in twips) and centres it on the screen.
    void LayOut(QWidget* form, QLayout* buttons, const QString& noteHead, int widthTwips, int heightTwips);
    // A button that never takes Enter for itself.
    QPushButton* NewButton(const QString& text, const char* name);
    // Save and Close at the right, as the add windows have them.
    static QLayout* SaveAndClose(QPushButton* save, QPushButton* close);
};
