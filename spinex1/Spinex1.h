// Spinex1: the numeric entry field with a pair of step arrows that every
// window of the program uses for its numbers.
//
// The number (Value) is the truth; the text field only shows it. Typed text
// becomes the number when the field loses the focus; the arrows step it by
// Increment. A new control holds the defaults of a new field; hosts read a
// stored field's settings with ReadSettings(bag).
#pragma once

#include <QFont>
#include <QPixmap>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLineEdit;

namespace spinex1 {
class TextBox;
class ArrowPair;
} // namespace spinex1

class Spinex1 : public QWidget
{
    Q_OBJECT

    // Colours are 32-bit values as stored: 0x00BBGGRR, or 0x800000nn for
    // system colour nn (5 window background, 8 window text, ...).
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(short BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(qint32 WhatsThisHelpID READ WhatsThisHelpID WRITE SetWhatsThisHelpID)
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool SpinButtonVisible READ SpinButtonVisible WRITE SetSpinButtonVisible)
    Q_PROPERTY(QString ToolTipText READ ToolTipText WRITE SetToolTipText)
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString SelText READ SelText WRITE SetSelText)
    Q_PROPERTY(qint32 SelStart READ SelStart WRITE SetSelStart)
    Q_PROPERTY(qint32 SelLength READ SelLength WRITE SetSelLength)
    Q_PROPERTY(bool RightToLeft READ RightToLeft WRITE SetRightToLeft)
    Q_PROPERTY(QString PasswordChar READ PasswordChar WRITE SetPasswordChar)
    Q_PROPERTY(short MousePointer READ MousePointer WRITE SetMousePointer)
    Q_PROPERTY(QPixmap MouseIcon READ MouseIcon WRITE SetMouseIcon)
    Q_PROPERTY(double Min READ Min WRITE SetMin)
    Q_PROPERTY(double Max READ Max WRITE SetMax)
    Q_PROPERTY(bool Locked READ Locked WRITE SetLocked)
    Q_PROPERTY(QString LinkTopic READ LinkTopic WRITE SetLinkTopic)
    Q_PROPERTY(short LinkTimeout READ LinkTimeout WRITE SetLinkTimeout)
    Q_PROPERTY(short LinkMode READ LinkMode WRITE SetLinkMode)
    Q_PROPERTY(QString LinkItem READ LinkItem WRITE SetLinkItem)
    Q_PROPERTY(qint32 hDC READ hDC)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE SetFontUnderline)
    Q_PROPERTY(bool FontStrikethru READ FontStrikethru WRITE SetFontStrikethru)
    Q_PROPERTY(float FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(QString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE SetFontItalic)
    Q_PROPERTY(bool FontBold READ FontBold WRITE SetFontBold)
    Q_PROPERTY(short FillStyle READ FillStyle WRITE SetFillStyle)
    Q_PROPERTY(short Appearance READ Appearance WRITE SetAppearance)
    Q_PROPERTY(short Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(qint32 hWnd READ hWnd)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(qint32 DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(bool Signed READ Signed WRITE SetSigned)

public:
    static constexpr double DefaultMin = -99999999.0;
    static constexpr double DefaultMax = 99999999.0;
    static constexpr quint32 SystemWindowBackground = 0x80000005u;
    static constexpr quint32 SystemWindowText = 0x80000008u;
    // Pixels (15 twips each): the arrows are 240 twips wide, the smallest
    // control 360 by 285 twips.
    static constexpr int ArrowWidth = 16;
    static constexpr int MinimumWidth = 24;
    static constexpr int MinimumHeight = 19;
    static constexpr int TwipsPerPixel = 15;
    static constexpr qint32 MaxDecimalPlaces = 15;
    // The message a typed number outside the limits gets, here and in plain number boxes.
    static constexpr const char* OutOfRangeText = "Value is out of range.";
    static constexpr const char* OutOfRangeTitle = "Numeric Entry";

    // Messages and beeps go through replaceable hooks so a test can capture
    // them; empty hooks show a QMessageBox / call QApplication::beep.
    struct Hooks
    {
        std::function<void(QWidget* parent, const QString& text, const QString& title)> message;
        std::function<void()> beep;
    };
    // Installs hooks for every instance; returns the ones in place before.
    static Hooks SetHooks(Hooks hooks);

    explicit Spinex1(QWidget* parent = nullptr);
    ~Spinex1() override;

    // --- The three settings operations (the stored settings are a key/value
    // map; keys match without regard to case). ---
    // A new field: raises InitProperties, then Value 0, limits +/-99999999,
    // Increment 0, no decimals, unsigned, arrows shown; shows 0 selected.
    void CreateSettings();
    // Raises WriteProperties, then writes the 36 keys in their fixed order,
    // leaving out each whose value equals its write default.
    void WriteSettings(QVariantMap& bag);
    // Raises ReadProperties, then reads and applies the keys (absent keys take
    // their read defaults) with no range test, shows the number and lays out.
    // A value that cannot be converted to its key's type (or a non-finite
    // number, or a font not sized in points from above 0 to 2048) stops reading
    // at that key: returns false, *error names the key,
    // the keys read so far stay applied and the number is not shown again.
    bool ReadSettings(const QVariantMap& bag, QString* error = nullptr);

    // --- Numeric members ---
    double Value() const { return m_value; }
    // Outside [Min, Max] (or not a finite number): two beeps, nothing changes.
    // Otherwise stores and shows the number (raising Change when the shown text changes).
    void SetValue(double x);
    double Min() const { return m_min; }
    // x >= Max: message "Min can not be bigger than max.", Min stays.
    void SetMin(double x);
    double Max() const { return m_max; }
    // x <= Min: message "Max can not be smaller than min.", Max stays.
    void SetMax(double x);
    double Increment() const { return m_increment; }
    void SetIncrement(double x);
    qint32 DecimalPlaces() const { return m_decimalPlaces; }
    // Stored, then the number is shown again. Below 0 counts as 0, above 15 as 15.
    void SetDecimalPlaces(qint32 n);
    bool Signed() const { return m_signed; }
    // Takes effect at the next display of the number.
    void SetSigned(bool on);
    bool SpinButtonVisible() const { return m_spinButtonVisible; }
    void SetSpinButtonVisible(bool visible);

    // --- Members passed through to the text field or the control itself.
    // Setters that the inner object can refuse return false and change nothing. ---
    quint32 BackColor() const { return m_backColor; }
    void SetBackColor(quint32 oleColor);
    quint32 ForeColor() const { return m_foreColor; }
    void SetForeColor(quint32 oleColor);
    // The control as a whole: while false neither the text field nor the
    // arrows take input, and the text field keeps its colours.
    bool Enabled() const;
    void SetEnabled(bool on);
    QFont Font() const;
    void SetFont(const QFont& font);
    short BorderStyle() const { return m_borderStyle; }
    bool SetBorderStyle(short style); // 0 none, 1 single line
    qint32 WhatsThisHelpID() const { return m_whatsThisHelpID; }
    void SetWhatsThisHelpID(qint32 id);
    QString ToolTipText() const { return m_toolTipText; } // stored only, never shown
    void SetToolTipText(const QString& text);
    QString Text() const;
    // Unformatted and unchecked; Value follows only when the text is committed.
    void SetText(const QString& text);
    QString SelText() const;
    void SetSelText(const QString& text);
    qint32 SelStart() const;
    bool SetSelStart(qint32 start);
    qint32 SelLength() const;
    bool SetSelLength(qint32 length);
    bool RightToLeft() const;
    void SetRightToLeft(bool on);
    QString PasswordChar() const { return m_passwordChar; }
    bool SetPasswordChar(const QString& ch); // empty or one character
    short MousePointer() const { return m_mousePointer; }
    bool SetMousePointer(short pointer); // 0..15, 99 custom (MouseIcon)
    QPixmap MouseIcon() const { return m_mouseIcon; }
    void SetMouseIcon(const QPixmap& icon);
    bool Locked() const;
    void SetLocked(bool on);
    QString LinkTopic() const { return m_linkTopic; }
    void SetLinkTopic(const QString& topic);
    short LinkTimeout() const { return m_linkTimeout; }
    void SetLinkTimeout(short timeout);
    short LinkMode() const { return m_linkMode; }
    bool SetLinkMode(short mode); // 0..3
    QString LinkItem() const { return m_linkItem; }
    void SetLinkItem(const QString& item);
    qint32 hDC() const { return 0; }
    qint32 hWnd() const { return 0; }
    bool FontUnderline() const;
    void SetFontUnderline(bool on);
    bool FontStrikethru() const;
    void SetFontStrikethru(bool on);
    float FontSize() const;
    bool SetFontSize(float points); // finite, above 0, at most 2048
    QString FontName() const;
    bool SetFontName(const QString& name);
    bool FontItalic() const;
    void SetFontItalic(bool on);
    bool FontBold() const;
    void SetFontBold(bool on);
    short FillStyle() const { return m_fillStyle; }
    bool SetFillStyle(short style); // 0..7
    short Appearance() const { return m_appearance; }
    bool SetAppearance(short appearance); // 0 flat, 1 three-dimensional
    short Alignment() const;
    bool SetAlignment(short alignment); // 0 left, 1 right, 2 centred

    Q_INVOKABLE void Refresh();
    // Validates the text field when it holds the focus (raises Validate);
    // returns false when the host cancelled.
    Q_INVOKABLE bool ValidateControls();
    Q_INVOKABLE float TextWidth(const QString& str) const;
    Q_INVOKABLE float TextHeight(const QString& str) const;
    Q_INVOKABLE void LinkSend();
    Q_INVOKABLE void LinkRequest();
    Q_INVOKABLE void LinkPoke();
    Q_INVOKABLE void LinkExecute(const QString& Command);

    // The inner widgets, for hosts that place the focus and for tests.
    QLineEdit* TextField() const;
    QWidget* ArrowButtons() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void Spin();
    void Change();
    void Click();
    void DblClick();
    void KeyDown(short& KeyCode, short& Shift);
    void KeyPress(short& KeyAscii);
    void KeyUp(short& KeyCode, short& Shift);
    void MouseDown(short Button, short Shift, float X, float Y);
    void MouseMove(short Button, short Shift, float X, float Y);
    void MouseUp(short Button, short Shift, float X, float Y);
    void WriteProperties(QVariantMap& PropBag);
    void Validate(bool& Cancel);
    void ReadProperties(const QVariantMap& PropBag);
    void InitProperties();
    void Resize();
    // The host's own notice that the focus left the control; comes after the
    // typed text has been committed and the number shown again.
    void LostFocus();
    // A member was written (its stored name, e.g. "Value", "SpinVisible"): the
    // stored settings of the field are out of date.
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    friend class spinex1::TextBox;
    friend class spinex1::ArrowPair;

    void ShowValue();
    void CommitText(const QString& text);
    void LayOut();
    void Beep() const;
    void Message(const QString& text, const QString& title);
    void Notify(const QString& name);
    // Text field events.
    void TextFocusLost();
    bool LeaveTextField(); // Validate, commit, show; false when the host cancelled
    void TextFocusGained();
    // Arrow pair notifications.
    void ArrowPressed(double y);
    void ArrowPositionChanged();
    void ArrowClicked();

    void ApplyColours();
    void ApplyCursor();
    bool ReadKeys(const QVariantMap& bag, QString* error);

    spinex1::TextBox* txtNum = nullptr;
    spinex1::ArrowPair* spbUpDown = nullptr;

    bool m_signed = false;
    double m_value = 0.0;
    bool m_spinButtonVisible = true;
    QString m_toolTipText;
    double m_min = DefaultMin;
    double m_max = DefaultMax;
    double m_increment = 0.0;
    qint32 m_decimalPlaces = 0;
    bool PropertiesLoaded = false;
    int SpinDirection = 0;     // 0 none, 1 up, 2 down
    bool m_quiet = false;      // reading stored settings: no change notices

    quint32 m_backColor = SystemWindowBackground;
    quint32 m_foreColor = SystemWindowText;
    short m_borderStyle = 0;
    short m_appearance = 1;
    short m_fillStyle = 1;
    short m_mousePointer = 0;
    QPixmap m_mouseIcon;
    qint32 m_whatsThisHelpID = 0;
    QString m_passwordChar;
    QString m_linkTopic;
    QString m_linkItem;
    short m_linkTimeout = 50;
    short m_linkMode = 0;
};

// OLE colour helpers: system colours map onto the application palette.
QColor Spinex1ColorFromOle(quint32 oleColor);
quint32 Spinex1OleFromColor(const QColor& color);
