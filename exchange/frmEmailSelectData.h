#pragma once

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Clinical Support": makes the exchange package of the current patient where the user
// chooses ("Make Attachment ..."). The hidden "Email ..." makes it in XMLExport with the
// typed clinical notes added to the patient's notes for the package only, and opens the
// e-mail window on it. Wiring over MakeExportZip.
class frmEmailSelectData : public QDialog
{
    Q_OBJECT

public:
    explicit frmEmailSelectData(QWidget* parent = nullptr);

    void OnMakeAttachment();
    void OnEmail();

    // The patient's notes followed by the clinical boxes' labelled lines, each after CR LF,
    // and a final CR LF; keeps the notes as they were for OnEmail to put back.
    std::string BuildClinicalNotes();

    QPushButton* cmdAttachment = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdEmail = nullptr;    // hidden: no command shows it
    QWidget* Picture1 = nullptr;        // the clinical-notes panel, hidden
    QLabel* lblPx = nullptr;
    QLineEdit* txtRtLensRef = nullptr;
    QLineEdit* txtRtVA = nullptr;
    QLineEdit* txtRtRefraction = nullptr;
    QLineEdit* txtRtOtherNotes = nullptr;
    QLineEdit* txtLtLensRef = nullptr;
    QLineEdit* txtLtVA = nullptr;
    QLineEdit* txtLtRefraction = nullptr;
    QLineEdit* txtLtOtherNotes = nullptr;

private:
    std::string m_savedNotes;
};
