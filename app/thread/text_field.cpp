/*
 * Sizes a plain-text editor to its wrapped line count and paints the well around a field. When the
 * document's size changes, the editor's geometry is invalidated, so the parent layout asks
 * sizeHint() again, which counts, clamps and converts lines to pixels. The frame stores no focus
 * state: a focus change repaints it, and painting looks up the current focus.
 */
#include "app/thread/text_field.h"

#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/painting.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>

namespace tolvane {

GrowingTextEdit::GrowingTextEdit(int minLines, int maxLines, const QFont &font, QWidget *parent)
    : QPlainTextEdit(parent), minLines_(minLines), maxLines_(maxLines)
{
    setFont(font);
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // Fixed height makes the layout follow sizeHint() exactly, so the hint alone drives the
    // growth.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Wrapping changes the line count with the width as well as with the text.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
        [this] { updateGeometry(); });
}

int GrowingTextEdit::heightForLines(int lines) const
{
    // Rounded up so that a fractional margin cannot clip the last line.
    return lines * fontMetrics().lineSpacing() + 2 * frameWidth()
        + static_cast<int>(std::ceil(2 * document()->documentMargin()));
}

int GrowingTextEdit::contentLines() const
{
    int lines = 0;
    // A block not laid out yet reports zero lines, so it counts as one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return lines;
}

QSize GrowingTextEdit::sizeHint() const
{
    // With bounds 2 and 6, one line gives 2 and nine give 6, the rest scrolling. Needs minLines_
    // <= maxLines_, or std::clamp is undefined.
    const int lines = std::clamp(contentLines(), minLines_, maxLines_);
    return QSize(QPlainTextEdit::sizeHint().width(), heightForLines(lines));
}

QSize GrowingTextEdit::minimumSizeHint() const
{
    return QSize(QPlainTextEdit::minimumSizeHint().width(), sizeHint().height());
}

FieldFrame::FieldFrame(
    QWidget *field, const QMargins &padding, qreal radius, const TLColor &fill, QWidget *parent)
    : QWidget(parent), field_(field), radius_(radius), fill_(fill)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(padding);
    box->addWidget(field);
    // Focus moving to a child sends the frame no focus event of its own, hence the application's
    // signal.
    connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

bool FieldFrame::hasFocusInside() const
{
    const QWidget *focus = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so the frame is compared separately.
    return focus && (focus == this || isAncestorOf(focus));
}

void FieldFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlOutlined(painter, rect(), radius_, fill_.resolve(this),
        (hasFocusInside() ? TL::accent : TL::hairline).resolve(this));
    // Painted last, over the border, and only for field_'s focus, while the border's colour
    // answers to any focus inside.
    if (TLFocus::visible(field_))
        TLFocus::paintRing(painter, QRectF(rect()), radius_, this);
}

} // namespace tolvane
