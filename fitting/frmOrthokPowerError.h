#pragma once

#include <QDialog>

// "Orthokeratology > Patient Rx Error": the note shown in place of an orthokeratology
// suggestion when the prescription is outside the range orthokeratology corrects.
class frmOrthokPowerError : public QDialog
{
    Q_OBJECT
public:
    explicit frmOrthokPowerError(QWidget* parent = nullptr);
};
