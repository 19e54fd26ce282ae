#pragma once

// Small pieces the crew and replay pages share: their texts, a plain column, a wrapping
// label, a page state's padding and a filled dot.

#include "app/crew/crew_style.h"
#include "app/crew/crew_text.h"
#include "app/design/label.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane::crew {

inline QVBoxLayout *column(QWidget *parent, int spacing, const QMargins &margins = {})
{
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

inline TLLabel *wrapping(
    const QString &text, const TLType &type, const TLColor &color, QWidget *parent)
{
    auto *label = new TLLabel(text, TLFont::of(type), color, parent);
    label->setWordWrap(true);
    return label;
}

// The section's introduction in a row of its own: the row gives it its width, at most its
// maximum, and so the height that width needs (a box column would ask it for the height of its
// own, wider width, and cut its last line).
inline void addIntro(QVBoxLayout *column, QWidget *intro)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(intro, 1);
    row->addStretch(0);
    column->addLayout(row);
}

// A page state other than the content (loading, failed): padded, at the top.
inline QWidget *padded(QWidget *content)
{
    auto *page = new QWidget;
    auto *layout = column(page, 0, CrewStyle::stateInsets);
    layout->addWidget(content);
    layout->addStretch(1);
    return page;
}

class Dot : public QWidget {
public:
    Dot(int side, const TLColor &color, QWidget *parent) : QWidget(parent), color_(color)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_.resolve(this));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    TLColor color_;
};

} // namespace tolvane::crew
