// How the control looks: colours, font, border, appearance, alignment and the layout of its
// two inner widgets.
#include "spinex1/Spinex1.h"

#include "spinex1/Spinex1Widgets.h"

#include <QApplication>

#include <cmath>

QColor Spinex1ColorFromOle(quint32 oleColor)
{
    // A set top bit marks a system colour: its low byte picks a role of the application palette as
    // it stands at the time of the call, and any number not listed falls back to the window
    // colour.
    if (oleColor & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (oleColor & 0xFFu) {
        case 1: return pal.color(QPalette::Window);          // desktop
        case 2: return pal.color(QPalette::Highlight);       // active caption
        case 4: return pal.color(QPalette::Window);          // menu
        case 5: return pal.color(QPalette::Base);            // window background
        case 6: return pal.color(QPalette::Shadow);          // window frame
        case 7: return pal.color(QPalette::WindowText);      // menu text
        case 8: return pal.color(QPalette::Text);            // window text
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: return pal.color(QPalette::Button);         // button face
        case 16: return pal.color(QPalette::Dark);           // button shadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text); // grey text
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);          // button highlight
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        default: return pal.color(QPalette::Window);
        }
    }
    // A plain colour keeps red in the low byte, green in the next and blue in the third, so
    // 0x0000FF00 is pure green; the top byte is ignored.
    return QColor(static_cast<int>(oleColor & 0xFFu), static_cast<int>((oleColor >> 8) & 0xFFu),
                  static_cast<int>((oleColor >> 16) & 0xFFu));
}

quint32 Spinex1OleFromColor(const QColor& color)
{
    // toRgb converts colours held in other specs first; alpha is dropped and the top bit stays
    // clear, so QColor(255, 0, 0) gives 0x000000FF and never a system colour.
    const QColor c = color.toRgb();
    return static_cast<quint32>(c.red()) | (static_cast<quint32>(c.green()) << 8)
           | (static_cast<quint32>(c.blue()) << 16);
}

void Spinex1::ApplyColours()
{
    // Starting from the text field's own palette keeps every role not set below; only the text
    // field is recoloured here.
    QPalette pal = txtNum->palette();
    const QColor back = Spinex1ColorFromOle(m_backColor);
    const QColor fore = Spinex1ColorFromOle(m_foreColor);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, back);
        pal.setColor(group, QPalette::Text, fore);
        // The text stays selected after a commit, but as in any edit field the selection
        // only shows while the field has the focus.
        const QPalette standard = QApplication::palette(txtNum);
        const bool focused = txtNum->hasFocus();
        pal.setColor(group, QPalette::Highlight, focused ? standard.color(group, QPalette::Highlight) : back);
        pal.setColor(group, QPalette::HighlightedText,
                     focused ? standard.color(group, QPalette::HighlightedText) : fore);
    }
    // While the control is disabled the field keeps its enabled look.
    for (const auto role : {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText,
                            QPalette::Highlight, QPalette::HighlightedText, QPalette::Light, QPalette::Midlight,
                            QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
    txtNum->setPalette(pal);
}

void Spinex1::SetBackColor(quint32 oleColor)
{
    // Any 32-bit value is stored as given; a system colour becomes a real colour only when
    // ApplyColours runs.
    m_backColor = oleColor;
    ApplyColours();
    Notify(QStringLiteral("BackColor"));
}

void Spinex1::SetForeColor(quint32 oleColor)
{
    m_foreColor = oleColor;
    ApplyColours();
    Notify(QStringLiteral("ForeColor"));
}

QFont Spinex1::Font() const
{
    return txtNum->font();
}

void Spinex1::SetFont(const QFont& font)
{
    // The font lives only in the text field; Font() and the Font* getters read it back from there,
    // so the control keeps no copy.
    txtNum->setFont(font);
    Notify(QStringLiteral("Font"));
}

bool Spinex1::SetBorderStyle(short style)
{
    if (style < 0 || style > 1)
        return false;
    m_borderStyle = style;
    // A single-line border takes 2 pixels per side when three-dimensional and 1 when flat, none
    // without a border; paintEvent draws into this margin and LayOut places the inner widgets
    // inside the rest.
    const int margin = style == 1 ? (m_appearance == 1 ? 2 : 1) : 0;
    setContentsMargins(margin, margin, margin, margin);
    LayOut();
    update();
    Notify(QStringLiteral("BorderStyle"));
    return true;
}

bool Spinex1::FontUnderline() const { return txtNum->font().underline(); }
bool Spinex1::FontStrikethru() const { return txtNum->font().strikeOut(); }
float Spinex1::FontSize() const { return static_cast<float>(txtNum->font().pointSizeF()); }
QString Spinex1::FontName() const { return txtNum->font().family(); }
bool Spinex1::FontItalic() const { return txtNum->font().italic(); }
bool Spinex1::FontBold() const { return txtNum->font().bold(); }

void Spinex1::SetFontUnderline(bool on)
{
    QFont f = txtNum->font();
    f.setUnderline(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontUnderline"));
}

void Spinex1::SetFontStrikethru(bool on)
{
    QFont f = txtNum->font();
    f.setStrikeOut(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontStrikethru"));
}

bool Spinex1::SetFontSize(float points)
{
    // NaN, zero, negative sizes and anything above 2048 points are refused before the font is
    // touched.
    if (!std::isfinite(points) || points <= 0.0f || points > 2048.0f)
        return false;
    QFont f = txtNum->font();
    f.setPointSizeF(static_cast<double>(points));
    txtNum->setFont(f);
    Notify(QStringLiteral("FontSize"));
    return true;
}

bool Spinex1::SetFontName(const QString& name)
{
    // A name that is empty or only white space is refused; any other family name is passed on.
    if (name.trimmed().isEmpty())
        return false;
    QFont f = txtNum->font();
    f.setFamily(name);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontName"));
    return true;
}

void Spinex1::SetFontItalic(bool on)
{
    QFont f = txtNum->font();
    f.setItalic(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontItalic"));
}

void Spinex1::SetFontBold(bool on)
{
    QFont f = txtNum->font();
    f.setBold(on);
    txtNum->setFont(f);
    Notify(QStringLiteral("FontBold"));
}

bool Spinex1::SetFillStyle(short style)
{
    if (style < 0 || style > 7)
        return false;
    m_fillStyle = style;
    Notify(QStringLiteral("FillStyle"));
    return true;
}

bool Spinex1::SetAppearance(short appearance)
{
    if (appearance < 0 || appearance > 1)
        return false;
    m_appearance = appearance;
    // Margins depend on the appearance only while a border is shown; without one they stay 0 and
    // no new layout is needed.
    if (m_borderStyle == 1) {
        const int margin = appearance == 1 ? 2 : 1;
        setContentsMargins(margin, margin, margin, margin);
        LayOut();
    }
    update();
    Notify(QStringLiteral("Appearance"));
    return true;
}

short Spinex1::Alignment() const
{
    // Only the horizontal bits count; right is tested before centre, and left, justified or no
    // horizontal flag all read as 0.
    const Qt::Alignment h = txtNum->alignment() & Qt::AlignHorizontal_Mask;
    if (h & Qt::AlignRight)
        return 1;
    if (h & Qt::AlignHCenter)
        return 2;
    return 0;
}

bool Spinex1::SetAlignment(short alignment)
{
    // Indexed by the alignment code, so the order must stay left, right, centre to match 0, 1 and
    // 2.
    static const Qt::Alignment horizontal[3] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    if (alignment < 0 || alignment > 2)
        return false;
    // Vertical centring is always added so the number sits in the middle of a tall field.
    txtNum->setAlignment(horizontal[alignment] | Qt::AlignVCenter);
    Notify(QStringLiteral("Alignment"));
    return true;
}

// --- Layout and painting -----------------------------------------------------

void Spinex1::LayOut()
{
    // Each side is grown separately to its minimum, e.g. 20 by 30 pixels becomes 24 by 30, before
    // anything is placed.
    if (width() < MinimumWidth || height() < MinimumHeight) {
        resize(std::max(width(), MinimumWidth), std::max(height(), MinimumHeight));
        return; // the resize lays out again
    }
    const QRect r = contentsRect();
    // The arrows take a fixed 16 pixels at the right of the contents rectangle and the text field
    // the rest: 100 pixels wide with a 2-pixel border leaves 96, so the field is 80 wide and the
    // arrows start at x 82.
    txtNum->setGeometry(r.x(), r.y(), r.width() - ArrowWidth, r.height());
    spbUpDown->setGeometry(r.x() + txtNum->width(), r.y(), ArrowWidth, r.height());
    // With the arrows switched off the text field is widened over the full contents width.
    if (m_spinButtonVisible)
        spbUpDown->setVisible(true);
    else
        txtNum->resize(r.width(), r.height());
}

void Spinex1::resizeEvent(QResizeEvent*)
{
    LayOut();
}

void Spinex1::paintEvent(QPaintEvent*)
{
    if (m_borderStyle != 1)
        return;
    QPainter p(this);
    // Three-dimensional draws a sunken panel; flat draws a one-pixel line in the window text
    // colour.
    if (m_appearance == 1)
        qDrawWinPanel(&p, rect(), palette(), true);
    else
        qDrawPlainRect(&p, rect(), palette().color(QPalette::WindowText), 1);
}
