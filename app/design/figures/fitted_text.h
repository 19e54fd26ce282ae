#pragma once

// A one-line text that shrinks to its width, down to a smallest scale of its font, and is then
// cut at its end; it never wraps. Big figures use it so a long value stays on its line.

#include "app/design/color.h"
#include "app/design/font.h"

#include <QtGui/QFont>
#include <QtWidgets/QWidget>

namespace tolvane {

// The pixel size that fits `naturalWidth` (measured at `pixelSize`) into `available`, never
// below `minimumScale` of the size; the caller measures again and cuts what still overflows.
int fittedPixelSize(qreal naturalWidth, qreal available, int pixelSize, qreal minimumScale);

class FittedText : public QWidget {
    Q_OBJECT
public:
    FittedText(const QString &text, const TLScaledFont &font, const TLColor &color,
        qreal minimumScale, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter,
        QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return text_; }
    void setColor(const TLColor &color);

    // The font and the text drawn at `width`.
    QFont fittedFont(int width) const;
    QString shownText(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString text_;
    TLColor color_;
    qreal minimumScale_;
    Qt::Alignment alignment_;
};

} // namespace tolvane
