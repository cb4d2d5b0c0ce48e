#pragma once

#include "catalogue/RecordBrowser.h"
#include "common/SoftMat.h"

#include <QDialog>

class QPushButton;
class RecordBrowserFrame;
class SoftMatForm;

// Steps through the soft materials (a list of its own, read when it opens), rewrites or
// deletes the one shown.
class frmEditSoftMat : public QDialog
{
    Q_OBJECT

public:
    explicit frmEditSoftMat(QWidget* parent = nullptr);

    SoftMatForm* form = nullptr;
    RecordBrowserFrame* browser = nullptr;
    QPushButton* cmdCancel = nullptr;

    int Position() const { return m_browser.Position(); }

private:
    using Browser = RecordBrowser<SoftMatSimple>;
    bool ShowEntry(int k);
    void cmdUpdate_Click();
    void cmdDelete_Click();

    SoftMatListType m_list;
    Browser m_browser;
    SoftMat m_record{};
};
