#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The browser frame of the material edit windows: |< < [Record n of m] > >| above Delete
// and Update. It only shows and reports; RecordBrowser decides.
class RecordBrowserFrame : public QFrame
{
    Q_OBJECT

public:
    // `labelName` is the window's name for the record label (lblTitle, lblIndicator).
    RecordBrowserFrame(QWidget* parent, const char* labelName, bool tooltips);

    QPushButton* cmdFirst = nullptr;
    QPushButton* cmdPrevious = nullptr;
    QLabel* label = nullptr;
    QPushButton* cmdNext = nullptr;
    QPushButton* cmdLast = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdUpdate = nullptr;

    void SetLabel(const std::string& text);
    // Update and Delete, enabled while a record is shown.
    void SetRecordButtons(bool enabled);
};
