#pragma once

// Push buttons and the small texts beside them.
//
// `TLButtonStyle` is the one look of the screens' buttons: four kinds, two sizes. `TLButton`
// paints it: a title, optionally a symbol before it and a key hint after it. The look follows
// the pressed state (a 1-point drop and the pressed fill, animated); keyboard focus adds the
// focus ring (focus.h), and a disabled button is drawn faded, without its glow. Hover does not
// change it. The reject kind is also the destructive choice of a confirmation.
//
// `KeyHint` shows a shortcut in the Linux form ("Ctrl+↩", "Ctrl+Shift+R"); `PromptLabel` is the
// monospaced "›_ " prompt line with an optional block cursor; `Eyebrow` the small upper-case
// caption above a section, card or field. All text is plain text.

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/symbol.h"

#include <QtGui/QFont>
#include <QtWidgets/QPushButton>

#include <optional>

class QKeySequence;
class QVariantAnimation;

namespace tolvane {

struct TLButtonStyle {
    enum class Kind { primary, secondary, reject, ghost };
    enum class Size { regular, large };

    Kind kind = Kind::secondary;
    Size size = Size::regular;

    int height() const;            // TLControl::height or heightLarge, whatever the text size
    int horizontalPadding() const; // 14 or 18
    qreal radius() const;          // TLRadius::control or controlLarge
    // 13.5 points, text size applied; semibold for primary and every large button.
    TLScaledFont font() const;
    QFont::Weight weight() const;
    // Only a large primary button casts the accent glow.
    bool glows() const;

    TLColor textColor() const;
    // None where the kind paints nothing (a ghost button at rest, its border).
    std::optional<TLColor> fill(bool pressed) const;
    std::optional<TLColor> border() const;

    bool operator==(const TLButtonStyle &) const = default;
};

class TLButton : public QPushButton {
    Q_OBJECT
public:
    explicit TLButton(const QString &title, TLButtonStyle style = {}, QWidget *parent = nullptr);

    const TLButtonStyle &buttonStyle() const { return style_; }
    void setButtonStyle(TLButtonStyle style);
    // A symbol before the title.
    void setSymbol(const std::optional<TLSymbol> &symbol);
    const std::optional<TLSymbol> &symbol() const { return symbol_; }
    // A shortcut hint after the title, shown verbatim (see KeyHint::keys). It shows while the
    // button has the width of its size hint; narrower, down to its minimum, the title shows alone,
    // unless the title wraps: then the hint goes on a line of its own under it.
    void setKeyHint(const QString &keys);
    const QString &keyHint() const { return keyHint_; }

    // Narrower than its title, the button breaks the title at word boundaries onto further lines
    // and grows taller, where a column may be narrower than the title at the largest text size;
    // off, the default, it never gets narrower than its title. Wrapping, its height is for the
    // width it is given (heightForWidth): one line's wherever the title fits, which is also its
    // least height; its least width is its widest word's.
    void setWrapsTitle(bool wraps);
    bool wrapsTitle() const { return wrapsTitle_; }

    // How far the press animation has gone: 0 at rest, 1 pressed.
    qreal pressProgress() const { return pressProgress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return wrapsTitle_; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void animatePress(bool down);
    void applyGlow();
    // The room the title has beside the symbol at `width`, and its height there, wrapped.
    int titleRoom(int width) const;
    int titleHeight(int room) const;
    // Whether at `width` the key hint stands on a line of its own under the title.
    bool hintBelow(int width) const;

    TLButtonStyle style_;
    std::optional<TLSymbol> symbol_;
    QString keyHint_;
    bool wrapsTitle_ = false;
    qreal pressProgress_ = 0;
    QVariantAnimation *press_;
};

// A keyboard shortcut hint: `keys` verbatim, 11.5-point monospaced; the label colour on an
// accent surface (anything fainter is too faint to read there), else the tertiary text colour.
class KeyHint : public TLLabel {
    Q_OBJECT
public:
    explicit KeyHint(const QString &keys, bool onAccent = false, QWidget *parent = nullptr);

    // The Linux form of a shortcut: Ctrl, Alt, Shift and Meta before the key, joined by "+",
    // Return shown as "↩" ("Ctrl+↩", "Ctrl+Shift+R"). Only the first combination is read.
    static QString keys(const QKeySequence &shortcut);
    static TLScaledFont font();
    static TLColor color(bool onAccent);
};

// "›_ " and the text in 12.5-point medium monospace, optionally followed by a block cursor.
// Read out as the text alone.
class PromptLabel : public QWidget {
    Q_OBJECT
public:
    explicit PromptLabel(const QString &text, const TLColor &color = TL::textTertiary,
        bool cursor = false, QWidget *parent = nullptr);

    QString text() const { return text_; }
    // What is drawn: the prompt glyphs and the text.
    QString shownText() const;
    bool hasCursor() const { return cursor_; }
    // The block's rectangle, when there is one.
    QRect cursorRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The line's height: the font's, or more where the glyphs reach further down.
    int textHeight() const;
    // Where the text stands: its baseline, the line centred in the label.
    int baseline() const;

    QString text_;
    TLColor color_;
    bool cursor_;
};

// A small upper-case caption: 12.5-point medium monospace with a little tracking.
class Eyebrow : public TLLabel {
    Q_OBJECT
public:
    explicit Eyebrow(
        const QString &text, const TLColor &color = TL::textTertiary, QWidget *parent = nullptr);

    static TLScaledFont font();
};

} // namespace tolvane
