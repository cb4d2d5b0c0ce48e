#pragma once

// Finds the texts of a window that the user cannot read whole: a caption wider or taller than
// its control, a wrapped text longer than its box, a caption that runs into a neighbouring
// control, a control that reaches past its parent's edge, tabs that do not all fit their bar.
// Each finding names the control and its text, so a failing test says what to mend.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace wholetexts {

inline std::string Name(const QWidget* w, const QString& text)
{
    const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                   : w->objectName();
    return (name + QStringLiteral(" \"") + text + QStringLiteral("\"")).toStdString();
}

inline bool Shown(const QWidget* w, const QWidget* root)
{
    return w->isVisibleTo(root) && w->width() > 0 && w->height() > 0;
}

// The part of a label's own rectangle that its text covers, in its parent's coordinates.
inline QRect LabelTextRect(const QLabel* l, QSize text)
{
    const QRect inner = l->contentsRect();
    const int margin = l->margin() + std::max(0, l->indent());
    int left = inner.left() + margin;
    if (l->alignment() & Qt::AlignRight)
        left = inner.right() + 1 - margin - text.width();
    else if (l->alignment() & Qt::AlignHCenter)
        left = inner.left() + (inner.width() - text.width()) / 2;
    int top = inner.top() + (inner.height() - text.height()) / 2;
    if (l->alignment() & Qt::AlignTop)
        top = inner.top();
    else if (l->alignment() & Qt::AlignBottom)
        top = inner.bottom() + 1 - text.height();
    return QRect(QPoint(left, top), text).translated(l->pos());
}

// A caption that spills into a sibling: the sibling's rectangle meets the text's.
inline void CheckNeighbours(const QWidget* w, const QRect& textRect, const QString& text, const QWidget* root,
                            std::vector<std::string>& out)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    for (const QObject* o : parent->children()) {
        const auto* sibling = qobject_cast<const QWidget*>(o);
        if (!sibling || sibling == w || sibling->isWindow() || !Shown(sibling, root))
            continue;
        if (sibling->geometry().intersects(textRect) && !sibling->geometry().contains(w->geometry()))
            out.push_back(Name(w, text) + " runs into " + Name(sibling, QString()));
    }
}

inline void CheckLabel(const QLabel* l, const QWidget* root, std::vector<std::string>& out)
{
    if (l->text().isEmpty() || !l->pixmap().isNull())
        return;
    const QRect inner = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->wordWrap() || Qt::mightBeRichText(l->text())) {
        if (l->heightForWidth(l->width()) > l->height())
            out.push_back(Name(l, l->text()) + " needs " + std::to_string(l->heightForWidth(l->width())) +
                          " pixels of height, has " + std::to_string(l->height()));
        return;
    }
    const QFontMetrics fm(l->font());
    const QSize need = fm.size(Qt::TextShowMnemonic, l->text());
    if (need.width() > inner.width() || fm.height() > inner.height())
        out.push_back(Name(l, l->text()) + " needs " + std::to_string(need.width()) + "x" +
                      std::to_string(fm.height()) + ", has " + std::to_string(inner.width()) + "x" +
                      std::to_string(inner.height()));
    CheckNeighbours(l, LabelTextRect(l, QSize(need.width(), fm.height())), l->text(), root, out);
}

inline void CheckButton(const QAbstractButton* b, std::vector<std::string>& out)
{
    if (b->text().isEmpty())
        return;
    const QFontMetrics fm(b->font());
    const int textWidth = fm.size(Qt::TextShowMnemonic, b->text()).width();
    int need = textWidth;
    if (qobject_cast<const QPushButton*>(b))
        need += 6; // the button's frame and a pixel of air each side
    else if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
        need = b->sizeHint().width();
    if (need > b->width())
        out.push_back(Name(b, b->text()) + " needs " + std::to_string(need) + " pixels, has " +
                      std::to_string(b->width()));
}

inline void CheckTabs(const QTabBar* bar, std::vector<std::string>& out)
{
    int wanted = 0;
    for (int i = 0; i < bar->count(); ++i) {
        const QFontMetrics fm(bar->font());
        const int textWidth = fm.size(Qt::TextShowMnemonic, bar->tabText(i)).width();
        if (bar->tabRect(i).width() < textWidth + 8)
            out.push_back(Name(bar, bar->tabText(i)) + " tab is " + std::to_string(bar->tabRect(i).width()) +
                          " pixels for a " + std::to_string(textWidth) + "-pixel text");
        wanted += bar->tabRect(i).width();
    }
    if (wanted > bar->width())
        out.push_back(Name(bar, QString()) + " tabs need " + std::to_string(wanted) + " pixels, bar has " +
                      std::to_string(bar->width()));
}

inline void CheckInsideParent(const QWidget* w, std::vector<std::string>& out)
{
    const QWidget* parent = w->parentWidget();
    if (!parent || w->isWindow())
        return;
    if (!parent->rect().contains(w->geometry()))
        out.push_back(Name(w, QString()) + " reaches past the edge of " + Name(parent, QString()));
}

} // namespace wholetexts

// Every finding in the shown part of `root` (hidden controls are skipped).
inline std::vector<std::string> ClippedTexts(const QWidget* root)
{
    using namespace wholetexts;
    std::vector<std::string> out;
    for (const QWidget* w : root->findChildren<const QWidget*>()) {
        if (w->isWindow() || !Shown(w, root))
            continue;
        if (const auto* l = qobject_cast<const QLabel*>(w))
            CheckLabel(l, root, out);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            CheckButton(b, out);
        else if (const auto* bar = qobject_cast<const QTabBar*>(w))
            CheckTabs(bar, out);
        else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            const int need = QFontMetrics(g->font()).horizontalAdvance(g->title()) + 16;
            if (need > g->width())
                out.push_back(Name(g, g->title()) + " needs " + std::to_string(need) + " pixels");
        }
        // Spin boxes and pictures are measured as a whole; their parts are their own business.
        const QWidget* parent = w->parentWidget();
        const bool ownPart = parent && (parent->inherits("Spinex1") || parent->inherits("QAbstractScrollArea") ||
                                        parent->inherits("QComboBox") || parent->inherits("QTabBar") ||
                                        parent->inherits("QAbstractSpinBox") || parent->inherits("QDateTimeEdit"));
        if (!ownPart)
            CheckInsideParent(w, out);
    }
    return out;
}
