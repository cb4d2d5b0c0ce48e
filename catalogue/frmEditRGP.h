#pragma once

#include "catalogue/RecordBrowser.h"
#include "common/RigidMat.h"

#include <QDialog>

class QPushButton;
class RecordBrowserFrame;
class RigidMatForm;

// Steps through the rigid materials of the program's list, rewrites or deletes the one shown.
class frmEditRGP : public QDialog
{
    Q_OBJECT

public:
    explicit frmEditRGP(QWidget* parent = nullptr);

    RigidMatForm* form = nullptr;
    RecordBrowserFrame* browser = nullptr;
    QPushButton* cmdCancel = nullptr;

    int Position() const { return m_browser.Position(); }

private:
    using Browser = RecordBrowser<RigidMatSimple>;
    // Reads entry k and shows it; false, nothing changed, when it is not found.
    bool ShowEntry(int k);
    void cmdUpdate_Click();
    void cmdDelete_Click();

    Browser m_browser;
    RigidMat m_record{};
};
