#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class BusyPointer;
class QLabel;
class QPushButton;
class QTimer;
class QWidget;

// Finds the Keratron and Medmont Studio software under the Windows drive root and writes a
// link into each on request; a folder can also be chosen by hand.
class frmLinkToTopographer : public QDialog
{
    Q_OBJECT

public:
    // `showModal` runs the notice window modally (the program's launcher passes its own).
    explicit frmLinkToTopographer(QWidget* parent = nullptr, std::function<void(QDialog&)> showModal = {});
    ~frmLinkToTopographer() override;

    // How long a freshly written Medmont link file is given before it is looked for again.
    static constexpr int CheckDelayMs = 3000;

    struct Row
    {
        QLabel* imgTick = nullptr;
        QLabel* imgCross = nullptr;
        QLabel* location = nullptr;
        QPushButton* install = nullptr;
        QLabel* imgSuccess = nullptr;
        QLabel* imgFail = nullptr;
        QLabel* lblIsDone = nullptr;
    };
    std::array<Row, 5> rows;
    QPushButton* cmdLocateTopographers = nullptr;
    QPushButton* Command2 = nullptr; // "..."
    QPushButton* Command4 = nullptr; // "?"
    QLabel* lblManualLocation = nullptr;
    QPushButton* cmdInstallManualKeratron = nullptr;
    QPushButton* cmdInstallManualMedmont = nullptr;
    QLabel* lblManualIsDone = nullptr;
    QWidget* Picture1 = nullptr;     // the help panel
    QPushButton* Command5 = nullptr; // its "OK"
    QPushButton* cmdClose = nullptr;

    // True while a written Medmont link waits to be looked for again.
    bool Waiting() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Locate();
    void InstallRow(std::size_t row);
    void InstallManualKeratron();
    void InstallManualMedmont();
    void ChooseFolder();
    void ShowRowResult(std::size_t row, bool ok, const QString& text);
    // Waits, then looks for the link file; `found` or the notice follows.
    void CheckLater(const QString& linkFile, QPushButton* button, std::function<void()> found);

    std::function<void(QDialog&)> m_showModal;
    QTimer* m_check = nullptr;
    std::unique_ptr<BusyPointer> m_busy;
};
