#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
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

    // The two hidden lens lists from CurrentPatient, one check box per lens.
    void SetupPrintForm();
    // Ticks every box, then the lenses of the ticked boxes, left list first: the lenses the
    // package carries, so every listed lens goes.
    std::set<int32_t> BuildLensIdList();

    // The patient's notes followed by the clinical boxes' labelled lines, each after CR LF,
    // and a final CR LF; keeps the notes as they were for OnEmail to put back.
    std::string BuildClinicalNotes();

    QPushButton* cmdAttachment = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdEmail = nullptr;    // hidden: no command shows it
    // The lens lists in the frames "Right" and "Left" with their "Clear" buttons, hidden.
    std::array<QGroupBox*, 2> fmEye{};  // 0 right, 1 left
    std::array<QScrollArea*, 2> listPanel{};
    std::array<QPushButton*, 2> Command1{};
    std::vector<QCheckBox*> chkRight;
    std::vector<QCheckBox*> chkLeft;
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
    std::array<std::vector<int32_t>, 2> m_lensIds;  // per list, the lens id of each box
};
