#pragma once

// A small tile with a symbol over a short caption; three of them share a row equally.

#include "app/design/icon.h"
#include "app/design/intro_motion.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

namespace tolvane {

class FeatureChip : public QWidget {
    Q_OBJECT
public:
    FeatureChip(const TLSymbol &icon, QString text, QWidget *parent = nullptr);

    const QString &text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintFace(QPainter &painter);

    // The caption's font for a chip `width` wide: shrunk (to 0.85 at most) until it takes no
    // more than two lines.
    QFont captionFont(int width) const;

    struct Caption {
        int width = -1;
        QFont font;
        QStringList lines; // at most two, the second elided when the text runs longer
    };
    // The caption laid out for `width`, kept for the last width asked.
    const Caption &caption(int width) const;

    TLSymbol icon_;
    QString text_;
    mutable Caption caption_;
    // Nothing of a chip moves: its whole face is drawn once per size.
    IntroPicture face_;
};

} // namespace tolvane
