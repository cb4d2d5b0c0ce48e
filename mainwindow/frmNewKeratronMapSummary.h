#pragma once

#include "import/KeratronImport.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

// The texts the map summary shows for a received Keratron exam.
struct KeratronSummaryTexts
{
    std::string PatientName; // trimmed first name, a blank, trimmed last name
    std::string ExamID;      // test number "." exam letter
    std::string ExamDate;    // the patient's OriginalDate as a date text; empty when not given
    std::string RtOrLt;      // the eye letter
    std::string SphPwr, CylPwr, Axis; // the prescription of that eye
    std::string SeenBefore;  // "YES" or "NO"
};
KeratronSummaryTexts SummaryTexts(const KeratronMapSummary& summary);

// "Map Received From Keratron": what the Keratron import received, shown modally until
// Close is pressed.
class frmNewKeratronMapSummary : public QDialog
{
    Q_OBJECT

public:
    explicit frmNewKeratronMapSummary(QWidget* parent = nullptr);
    void Fill(const KeratronMapSummary& summary);

    QLabel* lblPatientName = nullptr;
    QLabel* lblExamID = nullptr;
    QLabel* lblExamDate = nullptr;
    QLabel* lblRtOrLt = nullptr;
    QLabel* lblSphPwr = nullptr;
    QLabel* lblCylPwr = nullptr;
    QLabel* lblAxis = nullptr;
    QLabel* lblSeenBefore = nullptr;
    QPushButton* cmdClose = nullptr;
};
