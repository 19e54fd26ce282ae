#pragma once

// The inline failure line that screens lay over or above their content while a store reports an
// error: a warning symbol, the message (plain text, at most three lines, the third cut with an
// ellipsis) and, when the caller gives an action, a button that runs it. The banner keeps no
// state and never hides itself: it goes when the caller stops showing it.

#include "app/design/color.h"
#include "app/design/font.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QTextLayout;

namespace tolvane {

class ClampedText;

class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    // Without `action` there is no button and `actionTitle` is not used.
    ErrorBanner(const QString &text, const QString &actionTitle, std::function<void()> action,
        QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    // The text as drawn, its lines after wrapping and cutting.
    QStringList shownLines() const;
    // Null without an action.
    QAbstractButton *actionButton() const { return button_; }

    static constexpr int maxLines = 3;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ClampedText *text_;
    QAbstractButton *button_ = nullptr;
};

// Plain text wrapped to the width and cut after `maxLines` lines, the last with an ellipsis.
class ClampedText : public QWidget {
    Q_OBJECT
public:
    ClampedText(
        const QString &text, const TLScaledFont &font, int maxLines, QWidget *parent = nullptr);
    ~ClampedText() override;

    void setText(const QString &text);
    const QString &text() const { return text_; }
    // The text's colour; TL::textPrimary unless set.
    void setColor(const TLColor &color);
    // A text that does not fit its lines is set smaller first, down to `least` of its size (0.75:
    // three quarters), and cut only where it does not fit then. Off (1) by default.
    void setShrinksTo(qreal least);
    QStringList linesAt(int width) const;
    // The font the text is drawn in at `width`: its own, or smaller where it shrinks to fit.
    QFont fontAt(int width) const;
    // How many times the text was fitted to a width: once for each width, text and font, however
    // often it is measured and painted there (tests).
    int widthsFitted() const { return widthsFitted_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // What the text shows at one width.
    struct Fit {
        QFont font;
        QStringList lines;
        int height = 0;
        // Whether the last line is cut to fit as shown, or only as laid out (its height is the
        // same).
        bool elided = true;
    };

    // The text's lines in `font` at `width`, the last cut where it does not fit; `whole` says
    // whether they hold all of it.
    QStringList linesIn(const QFont &font, int width, bool *whole, bool elide) const;
    // What shows at `width`, kept for the width, text and font it was found for: a layout asks
    // for the height of a few widths again and again, and every paint for its lines.
    const Fit &fitAt(int width) const;
    // What is drawn at `width`: its lines, the last cut to fit.
    const Fit &shownAt(int width) const;
    void forgetFits();

    // Sets the text and what of it is laid out.
    void keepText(const QString &text);

    QString text_;
    // The most of the text any width lays out (TLBoundedText), and whether it was cut: a value
    // past the bound, however few lines it fills (characters without width fill none), is not
    // shaped whole for its lines nor its width.
    QString laid_;
    bool laidCut_ = false;
    int maxLines_;
    qreal leastScale_ = 1;
    TLColor color_ = TL::textPrimary;
    mutable QHash<int, Fit> fits_;                // by width
    mutable std::unique_ptr<QTextLayout> shaped_; // a long text's, with its glyphs
    mutable QFont fitsFont_;                      // the font they were found for
    mutable int widthsFitted_ = 0;
};

} // namespace tolvane
