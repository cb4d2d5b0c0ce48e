#pragma once

#include "catalogue/MaterialRules.h"
#include "catalogue/MaterialWindow.h"
#include "catalogue/RecordBrowser.h"
#include "catalogue/RecordBrowserFrame.h"
#include "common/UiServices.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <string>
#include <utility>

// The edit windows of both material kinds: the form above the record browser and Close. The
// browser's moves, Delete and the empty state live here; reading, showing, rewriting and
// deleting a record of the kind are the window's own.
template <class Simple>
class MaterialEditWindow : public MaterialWindow
{
public:
    RecordBrowserFrame* browser = nullptr;
    QPushButton* cmdCancel = nullptr;

    int Position() const { return m_browser.Position(); }

protected:
    using Browser = RecordBrowser<Simple>;

    // `list` is browsed; `kind` names the material in the delete message ("rigid", "soft").
    MaterialEditWindow(QWidget* parent, const char* name, const QString& title, bool soft,
                       OneBasedList<Simple>& list, typename Browser::FirstRule rule, const char* labelName,
                       bool tooltips)
        : MaterialWindow(parent, name, title, soft), m_browser(list, rule), m_soft(soft)
    {
        browser = new RecordBrowserFrame(this, labelName, tooltips);
        cmdCancel = NewButton(QStringLiteral("&Close"), "cmdCancel");
    }

    // Lays out the window with the browser under `form` and wires the browser.
    void LayOutBrowser(QWidget* form, const QString& noteHead, int widthTwips, int heightTwips)
    {
        auto* bottom = new QHBoxLayout;
        bottom->addWidget(browser);
        bottom->addStretch();
        bottom->addWidget(cmdCancel, 0, Qt::AlignBottom);
        LayOut(form, bottom, noteHead, widthTwips, heightTwips);

        const std::pair<QPushButton*, typename Browser::Move> moves[] = {
            {browser->cmdFirst, Browser::Move::First},
            {browser->cmdPrevious, Browser::Move::Previous},
            {browser->cmdNext, Browser::Move::Next},
            {browser->cmdLast, Browser::Move::Last}};
        for (const auto& [button, move] : moves)
            QObject::connect(button, &QPushButton::clicked, this, [this, move] {
                if (const int k = m_browser.Target(move))
                    ShowEntry(k);
            });
        QObject::connect(browser->cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
        QObject::connect(browser->cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
        QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    }

    // Once the list is read: the first entry, or the record buttons off when there is none.
    void ShowFirstEntry()
    {
        browser->SetRecordButtons(m_browser.Count() > 0);
        if (m_browser.Count() > 0)
            ShowEntry(1);
    }

    // Reads entry k and shows it; false, nothing changed, when it is not found.
    virtual bool ShowEntry(int k) = 0;
    virtual void cmdUpdate_Click() = 0;
    // Deletes the stored material; false, after telling the user, when the database refused.
    virtual bool DBDelete(int matId) = 0;
    virtual void ClearForm() = 0;

    // Asks, deletes the entry shown and moves on to the entry now at its place.
    void cmdDelete_Click()
    {
        if (m_browser.Empty())
            return;
        const Simple entry = m_browser.Current();
        if (!ConfirmMaterialDelete(entry.mat_id, !m_soft, entry.mat_name.Raw()))
            return;
        if (!DBDelete(entry.mat_id))
            return;
        ShowMessage(std::string("The ") + (m_soft ? "soft" : "rigid") + " material " + entry.mat_name.Trimmed() +
                        " has been deleted.",
                    "Delete");
        m_browser.RemoveCurrent();
        if (m_browser.Empty()) {
            browser->SetRecordButtons(false);
            ClearForm();
            browser->SetLabel("No record");
            return;
        }
        ShowEntry(m_browser.Position());
    }

    // Shows entry k's position in the browser once its record is on the form.
    void ShowPosition(int k)
    {
        m_browser.SetPosition(k);
        browser->SetLabel(m_browser.Label());
    }

    Browser m_browser;

private:
    bool m_soft;
};
