#pragma once

// Labels. Text from the service always goes into a TLLabel, which shows plain text only, so no
// text can turn into markup or a link. Colours are tokens, resolved again whenever the label's
// scheme may have changed (palette change, new parent).

#include "app/design/color.h"
#include "app/design/emphasis.h"

#include <QtWidgets/QLabel>

namespace tolvane {

class TLLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLLabel(const QString &text, const QFont &font, const TLColor &color = TL::textPrimary,
        QWidget *parent = nullptr);

    void setColor(const TLColor &color);
    const TLColor &color() const { return color_; }

    // One line, cut with "…" where it does not fit instead of clipped mid-letter (a line break
    // in the text shows as a space). The label's text, and what assistive technology reads,
    // stay whole. A word-wrapping label wraps instead.
    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return elide_; }
    // What the label draws at its current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool elides() const { return elide_ != Qt::ElideNone && !wordWrap(); }
    void syncColor();
    TLColor color_;
    Qt::TextElideMode elide_ = Qt::ElideNone;
};

// One of our own sentences with **strong** runs in `strongColor` (emphasis.h): `format` is ours,
// `arguments` may come from anywhere and show as typed.
class TLEmphasizedLabel : public QLabel {
    Q_OBJECT
public:
    TLEmphasizedLabel(const QString &format, const QStringList &arguments,
        const TLColor &strongColor, const QFont &font, const TLColor &color = TL::textPrimary,
        QWidget *parent = nullptr);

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
