#include "editors/LensEditorWindow.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int TwipsPerPixel = 15;
const QColor FluBackground(0x00, 0x00, 0x80); // &H00800000&: dark blue
const QColor TearBackground(0xC0, 0xC0, 0xC0);
} // namespace

LensEditorWindow::LensEditorWindow(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
}

void LensEditorWindow::reject()
{
    CancelClicked();
}

void LensEditorWindow::Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(left / TwipsPerPixel, top / TwipsPerPixel, width / TwipsPerPixel, height / TwipsPerPixel);
}

QLabel* LensEditorWindow::AddLabel(const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, this);
    Place(label, left, top, width, height);
    return label;
}

void LensEditorWindow::BuildPictures(int left, int top, int tearTop)
{
    picFlu = new QLabel(this);
    picFlu->setObjectName(QStringLiteral("picFlu"));
    Place(picFlu, left, top, 6720, 6720);
    picTearLayer = new QLabel(this);
    picTearLayer->setObjectName(QStringLiteral("picTearLayer"));
    Place(picTearLayer, left, tearTop, 6750, 3180);
    AddLabel(QStringLiteral("View tear"), left - 1400, tearTop + 300, 1300);
    AddLabel(QStringLiteral("layer along"), left - 1400, tearTop + 540, 1300);
    cmdFlat = new QPushButton(QStringLiteral("Flat"), this);
    Place(cmdFlat, left - 1400, tearTop + 900, 1100, 345);
    cmdSteep = new QPushButton(QStringLiteral("Steep"), this);
    Place(cmdSteep, left - 1400, tearTop + 1320, 1100, 345);
    ClearLensPicture();
}

void LensEditorWindow::DrawLensPicture()
{
    // The fluorescein pattern, meridian handle and tear-layer profile of CurrentLens are
    // drawn here once the picture views are available; until then the empty boxes.
    ClearLensPicture();
}

void LensEditorWindow::ClearLensPicture()
{
    QPixmap flu(picFlu->size());
    flu.fill(FluBackground);
    picFlu->setPixmap(flu);
    QPixmap tear(picTearLayer->size());
    tear.fill(TearBackground);
    picTearLayer->setPixmap(tear);
}
