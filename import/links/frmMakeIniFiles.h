#pragma once

#include "import/links/MakeIniFilesSteps.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The older, step-by-step link set-up: one label, "OK" for the next step, and a drive and
// folder list for the manual choice. Nothing in the program opens it.
class frmMakeIniFiles : public QDialog, private MakeIniFilesSteps::Host
{
    Q_OBJECT

public:
    // `showModal` runs frmSelect modally.
    explicit frmMakeIniFiles(QWidget* parent = nullptr, std::function<void(QDialog&)> showModal = {});

    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr; // "OK"
    QPushButton* cmdCancel = nullptr;
    QComboBox* Drive1 = nullptr;     // the Windows drive root, or the file system's root
    QListWidget* Dir1 = nullptr;     // the folders of the shown folder; a double-click enters one

    const MakeIniFilesSteps& Steps() const { return m_steps; }
    // The folder Dir1 shows.
    QString ShownFolder() const override { return m_folder; }
    void ShowFolder(const QString& folder) override;

private:
    QString ChooseTopographer() override;
    void EnableLists(bool enabled) override;
    void HideWindow() override { hide(); }

    MakeIniFilesSteps m_steps;
    std::function<void(QDialog&)> m_showModal;
    QString m_folder;
    QString m_chosen; // frmSelect's answer, kept between its showings
};
