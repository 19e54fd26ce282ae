#pragma once

// Labels. Text from the service always goes into a TLLabel, which shows plain text only, so no
// text can turn into markup or a link. Colours are tokens, resolved again whenever the label's
// scheme may have changed (palette change, new parent).

#include "app/design/color.h"
#include "app/design/emphasis.h"
#include "app/design/font.h"

#include <QtCore/QHash>
#include <QtWidgets/QLabel>

#include <memory>

class QTextLayout;

namespace tolvane {

class TLLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLLabel(const QString &text, const TLScaledFont &font,
        const TLColor &color = TL::textPrimary, QWidget *parent = nullptr);
    ~TLLabel() override;

    void setColor(const TLColor &color);
    const TLColor &color() const { return color_; }

    // Wrapping, a text that fits one line asks for that line; it wraps only where it is given
    // less.
    QSize sizeHint() const override;

    // One line cut with "…" where the label is given less than its text needs (any mode but
    // Qt::ElideNone, the default): for a text that only helps to find something, a subject in a
    // list row. Such a label needs no more than the "…" and says so to the layout check.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elideMode_; }
    // What the label draws at its current width (its whole text unless it elides).
    QString shownText() const;
    QSize minimumSizeHint() const override;

    // A value that is read whole and may be one word longer than the column (an address, a
    // record name): it wraps at word boundaries and, where one word is longer than the line,
    // anywhere in it, so it never holds its column wider. Off by default. A selectable label
    // stays selectable by mouse, and copies what is selected.
    void setBreaksWords(bool breaks);
    bool breaksWords() const { return breaksWords_; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    // How many times the text was laid out in lines, which a label that breaks words does once
    // for each width, text and font (tests).
    int linesLaidOut() const { return linesLaidOut_; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // What the lines were laid out from; any change lays them out again.
    struct LinesKey {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        bool operator==(const LinesKey &) const = default;
    };

    void syncColor();
    // The text in lines of `width` (breaking words): kept for the last width asked, so painting,
    // measuring and selecting at the label's width lay it out once.
    const QTextLayout &lines(int width) const;
    // Drops what was laid out for another text, font or alignment.
    void keepLinesFor(const LinesKey &key) const;
    QRect textRoom() const;
    // The position in the text nearest to `point`, laid out at the label's width.
    int positionAt(const QPoint &point) const;
    bool selectsByMouse() const;

    TLColor color_;
    Qt::TextElideMode elideMode_ = Qt::ElideNone;
    bool breaksWords_ = false;
    int selectionAnchor_ = -1; // while the mouse selects
    mutable LinesKey linesKey_;
    mutable std::unique_ptr<QTextLayout> lines_;
    mutable int linesWidth_ = -1;
    mutable QHash<int, int> heights_; // text heights by width
    mutable int oneLineWidth_ = -1;   // the whole text on one line, capped as sizeHint caps it
    mutable int linesLaidOut_ = 0;
};

// One of our own sentences with **strong** runs in `strongColor` (emphasis.h): `format` is ours,
// `arguments` may come from anywhere and show as typed.
class TLEmphasizedLabel : public QLabel {
    Q_OBJECT
public:
    TLEmphasizedLabel(const QString &format, const QStringList &arguments,
        const TLColor &strongColor, const TLScaledFont &font,
        const TLColor &color = TL::textPrimary, QWidget *parent = nullptr);

    const QList<TLTextRun> &runs() const { return runs_; }

protected:
    bool event(QEvent *event) override;

private:
    void sync();
    QList<TLTextRun> runs_;
    TLColor strongColor_;
    TLColor color_;
};

} // namespace tolvane
