/*
 * Builds the user-details dialog: eleven labelled line edits are made from a row table, filled
 * from the shared UserDetails record, and written back through ConfirmSaveUserDetails. Boxes()
 * pairs each edit with its USER.DAT member index, and both the load at the end of the constructor
 * and cmdSave_Click go through it, so that pairing is kept in one place. The row loop stores each
 * new widget into its frmUser member pointer, so Boxes() may only be used after that loop; before
 * it every pointer is null.
 */
#include "catalogue/frmUser.h"

#include "catalogue/CatalogueWidgets.h"
#include "catalogue/PracticeSettings.h"
#include "catalogue/ProgramFolder.h"
#include "common/FixedText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace {

const QColor TextColour(0, 154, 166);
const QColor LabelColour(64, 64, 64);
const QColor RuleColour(91, 198, 232);

// Members in USER.DAT order.
enum Member { AccountNumber, PracticeName, Practitioner, NotUsed, Addr1, Addr2, Addr3, Addr4, Postcode, Tel, Fax,
              Email };

// A QFrame filled with one colour stands in for a line. A width or height of 1 gives a vertical or
// horizontal rule, and the parent owns the frame.
QFrame* Rule(QWidget* parent, const QColor& colour, const QRect& place)
{
    auto* line = new QFrame(parent);
    line->setGeometry(place);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, colour);
    line->setPalette(p);
    return line;
}

} // namespace

frmUser::frmUser(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmUser"));
    UseWindowFont(this);
    setWindowTitle(QStringLiteral("Mendra > User Details"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFixedSize(Px(8610), Px(7050));

    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setGeometry(Px(60), Px(180), Px(1500), Px(675));
    logo->setPixmap(QPixmap(ProgramFilePath(QStringLiteral("CorviaLogo_QZ.JPG")))
                        .scaled(logo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A full-height vertical rule to the right of the logo, which ends at 60 + 1500 = 1560. It
    // comes after setFixedSize so that height() is already final.
    Rule(this, LabelColour, QRect(Px(1620), 0, 1, height()));

    struct Row
    {
        int top;
        const char* caption;
        QLineEdit** box;
        const char* name;
        const char* tip;
    };
    const Row rows[] = {
        {1230, "Practice &name:", &txtPracticeName, "txtPracticeName", nullptr},
        {1530, "Harvex + Quisten account number:", &txtAccountNumber, "txtAccountNumber", nullptr},
        {1920, "&Practitioner:", &txtPractitioner, "txtPractitioner", nullptr},
        {2310, "Practice a&ddress:", &txtAddr1, "txtAddr1", "Address line 1"},
        {2610, nullptr, &txtAddr2, "txtAddr2", "Address line 2"},
        {2910, nullptr, &txtAddr3, "txtAddr3", "Address line 3"},
        {3210, nullptr, &txtAddr4, "txtAddr4", "Address line 4"},
        {3510, "P&ostcode:", &txtPostcode, "txtPostcode", "Postcode"},
        {3930, "&Telephone:", &txtTel, "txtTel", nullptr},
        {4230, "&Fax:", &txtFax, "txtFax", nullptr},
        {4530, "&Email address:", &txtEmail, "txtEmail", nullptr},
    };
    // One bold 8.25-point font is shared by every box.
    QFont bold = font();
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    for (const Row& r : rows) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(r.name));
        box->setGeometry(Px(4800), Px(r.top), Px(3375), Px(285));
        box->setFont(bold);
        QPalette p = box->palette();
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Text, TextColour);
        box->setPalette(p);
        if (r.tip)
            box->setToolTip(QString::fromLatin1(r.tip));
        SelectAllText(box);
        *r.box = box;
        if (r.caption) {
            // The label starts at x 2190, 30 units below the box top. The rule under it, at top +
            // 270, spans from the label to the box: 4800 - 2190 = 2610 units wide.
            QLabel* label = PlaceLabel(this, QString::fromLatin1(r.caption), 2190, r.top + 30);
            label->setBuddy(box);
            QPalette lp = label->palette();
            lp.setColor(QPalette::WindowText, LabelColour);
            label->setPalette(lp);
            Rule(this, RuleColour, QRect(Px(2190), Px(r.top + 270), Px(4800 - 2190), 1));
        }
    }

    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setGeometry(Px(7140), Px(5400), Px(1035), Px(375));
    // With autoDefault off, neither button becomes the dialog's default, so Enter in a box presses
    // neither.
    cmdSave->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(Px(7140), Px(5940), Px(1035), Px(375));
    cmdClose->setAutoDefault(false);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    // Close only rejects, so unsaved edits are dropped.
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });

    // Each box shows its member with blanks trimmed. The member index is the enum value, cast for
    // Member().
    for (const auto& [box, member] : Boxes())
        box->setText(QString::fromStdString(TrimBlanks(UserDetails.Member(static_cast<std::size_t>(member)))));
    CentreOnScreen(this);
}

// NotUsed (3) has no box, so the eleven pairs cover members 0 to 2 and 4 to 11.
std::array<std::pair<QLineEdit*, int>, 11> frmUser::Boxes() const
{
    return {{{txtAccountNumber, AccountNumber},
             {txtPracticeName, PracticeName},
             {txtPractitioner, Practitioner},
             {txtAddr1, Addr1},
             {txtAddr2, Addr2},
             {txtAddr3, Addr3},
             {txtAddr4, Addr4},
             {txtPostcode, Postcode},
             {txtTel, Tel},
             {txtFax, Fax},
             {txtEmail, Email}}};
}

void frmUser::cmdSave_Click()
{
    // Starting from a copy keeps member 3, which has no box, at its loaded value when the record
    // is saved.
    UserDetailsRecord shown = UserDetails;
    for (const auto& [box, member] : Boxes())
        shown.Member(static_cast<std::size_t>(member)) = box->text().toStdString();
    // The saver cuts and pads to the widths and keeps UserDetails in step with the file.
    if (ConfirmSaveUserDetails(shown) != SettingsSaveResult::Failed)
        cmdClose->setFocus();
}
