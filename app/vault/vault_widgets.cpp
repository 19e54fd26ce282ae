/*
 * Paints and measures the chips, link buttons, boxes and step circles of these screens by hand,
 * and builds rows of labels and symbols from Qt layouts. For the two button kinds the size hint
 * and the paint code use the same fonts and paddings, so a change to one must be made in the
 * other. Colours are resolved against the widget at paint time, so stored looks hold colour roles
 * and not final values. Several builders return widgets without a parent, which the caller has to
 * place in a layout or delete.
 */
#include "app/vault/vault_widgets.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/flow_layout.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/state_motion.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size_root.h"
#include "app/vault/vault_style.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

ChoiceChip::ChoiceChip(
    QList<Line> lines, qreal radius, int height, std::optional<int> width, QWidget *parent)
    : QAbstractButton(parent), radius_(radius), height_(height), width_(width)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    TLAccessible::setRole(this, QAccessible::Button);
    setLines(std::move(lines));
    // Never shorter than its lines at the text size in use.
    TLTextSizeRoot::follow(this, [this, least = height_] {
        int linesHeight = 2 * TLSpace::padY::xs;
        for (const Line &line : std::as_const(lines_))
            linesHeight += QFontMetrics(TLFont::of(line.type)).height();
        height_ = std::max(least, linesHeight);
        if (width_)
            setFixedSize(*width_, height_);
        else
            setFixedHeight(height_);
    });
}

void ChoiceChip::setLines(QList<Line> lines)
{
    lines_ = std::move(lines);
    QStringList texts;
    for (const Line &line : std::as_const(lines_))
        texts.append(line.text);
    // Named, not titled: a title would turn an "&" in a service's network name into a shortcut.
    setAccessibleName(texts.join(QLatin1Char(' ')));
    // Without a fixed width the hint follows the texts, so the layout has to ask for it again.
    updateGeometry();
    update();
}

void ChoiceChip::setChosen(bool chosen)
{
    chosen_ = chosen;
    TLAccessible::setSelected(this, chosen);
    update();
}

void ChoiceChip::setLook(const Look &look, const TLAnimation *motion)
{
    // Saved before `look_` is overwritten, since painting needs both ends of the change.
    from_ = look_;
    look_ = look;
    if (motion) {
        if (!change_)
            change_ = new TLStateMotion(this, *motion);
        // Put back to the start without moving, then switched on with motion: a motion left on by
        // the change before would have no way to go.
        change_->setOn(false, false);
        change_->setOn(true);
    } else if (change_) {
        // A look set without motion ends a change still under way, so painting shows the new look
        // at once.
        change_->setOn(true, false);
    }
    update();
}

QSize ChoiceChip::sizeHint() const
{
    // A given width wins over the texts, which are then not measured at all.
    if (width_)
        return {*width_, height_};
    // Starts at zero, so a chip without lines is as wide as its padding alone.
    int widest = 0;
    for (const Line &line : lines_)
        widest = std::max(widest, tlTextWidth(TLFont::of(line.type), line.text));
    return {widest + 2 * TLSpace::padX::sm, height_};
}

QSize ChoiceChip::minimumSizeHint() const
{
    // The same as the hint, so a layout does not squeeze the chip below its text.
    return sizeHint();
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so a one pixel outline lies on whole pixels and is not cut at
    // the edge: a chip of 100 by 40 gets a box of 99 by 39.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const auto fill
        = [this](const Look &look) { return look.fill.resolve(this, look.fillOpacity); };
    // A missing border counts as transparent, which gives the blend a colour at both ends and lets
    // a border fade in or out.
    const auto border = [this](const Look &look) {
        return look.border ? look.border->resolve(this) : QColor(Qt::transparent);
    };
    // Between two looks while a change moves, else the look itself.
    const bool changing = change_ && change_->isRunning();
    const auto now = [&](const QColor &from, const QColor &to) {
        return changing ? change_->blend(from, to) : to;
    };
    tlOutlined(
        painter, box, radius_, now(fill(from_), fill(look_)), now(border(from_), border(look_)));

    painter.setPen(now(from_.text.resolve(this), look_.text.resolve(this)));
    // The heights are summed first, because the top of the first line depends on all of them.
    int total = 0;
    QList<QFontMetrics> metrics;
    for (const Line &line : std::as_const(lines_)) {
        metrics.append(QFontMetrics(TLFont::of(line.type)));
        total += metrics.last().height();
    }
    // The lines are centred as one block: in a height of 48, lines of 20 and 16 total 36, so the
    // first starts at 6 and the second at 26, leaving 6 below.
    int y = (height() - total) / 2;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        painter.setFont(TLFont::of(lines_[i].type));
        const QRect lineRect(0, y, width(), metrics[i].height());
        painter.drawText(lineRect, Qt::AlignCenter, lines_[i].text);
        y += metrics[i].height();
    }
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), radius_, this);
}

LinkButton::LinkButton(
    const QString &title, const TLType &type, std::optional<TLSymbol> symbol, QWidget *parent)
    : QAbstractButton(parent), type_(type), symbol_(std::move(symbol))
{
    // Kept apart from the button's own title, which would turn an "&" into a shortcut.
    title_ = title;
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    TLAccessible::setRole(this, QAccessible::Link);
    // Fixed both ways, so a layout gives the button its hint and the ring stays close around the
    // title.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const TLScaledFont font = TLFont::of(type_);
    const QFontMetrics metrics(font);
    // Has to reserve what `paintEvent` uses up. With a title of 80, padding of 4, a symbol of 16
    // and a gap of 4 this gives 108; painting then starts the text at 24 and ends it at 104, just
    // the 80 it needs.
    int width = tlTextWidth(font, title_) + 2 * TLSpace::padX::xs;
    if (symbol_)
        width += TLIcon::side(type_.size) + TLSpace::gapX::xs;
    return {width, metrics.height() + 2 * TLSpace::padY::xxs};
}

void LinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = TL::accentText.resolve(this);
    const TLScaledFont font = TLFont::of(type_);
    QRect area = rect().adjusted(TLSpace::padX::xs, 0, -TLSpace::padX::xs, 0);
    if (symbol_) {
        const int side = TLIcon::side(type_.size);
        // Divided by 2.0 to keep the half pixel: a side of 16 in a height of 25 starts at 4.5.
        TLIcon::paint(
            painter, QRectF(area.left(), (height() - side) / 2.0, side, side), *symbol_, color);
        area.setLeft(area.left() + side + TLSpace::gapX::xs);
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, title_);
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::chip, this);
}

void fitChipColumns(TLFlowLayout *grid, const QList<ChoiceChip *> &chips, int least)
{
    // Starting from `least` also covers an empty list. The hints are read once, at this call, so
    // later changes to the chips' texts do not reach the grid by themselves.
    int widest = least;
    for (const ChoiceChip *chip : chips)
        widest = std::max(widest, chip->sizeHint().width());
    grid->setMinimumColumnWidth(widest);
}

BulletLine::BulletLine(const QString &text, const TLType &type, int gap, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    auto *bullet = new TLLabel(QStringLiteral("•"), TLFont::of(type), TL::textTertiary, this);
    // Kept at the top, beside the first line, when the sentence wraps.
    row->addWidget(bullet, 0, Qt::AlignTop);
    text_ = new TLLabel(text, TLFont::of(type), TL::textBody, this);
    text_->setWordWrap(true);
    // Not aligned: an aligned label gets its one-line height and a wrapped sentence would be cut.
    row->addWidget(text_, 1);
}

namespace vault {

namespace {

// The numbered circle of a deposit step.
class StepNumber : public QWidget {
public:
    StepNumber(int number, QWidget *parent = nullptr) : QWidget(parent), number_(number)
    {
        setFixedSize(VaultStyle::deposit.stepSide, VaultStyle::deposit.stepSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::accent.resolve(this));
        painter.drawEllipse(QRectF(rect()));
        // The circle was filled with no pen, but text is drawn with the pen, so one is set again
        // here.
        painter.setPen(TL::onAccent.resolve(this));
        painter.setFont(TLFont::of(VaultStyle::deposit.stepNumber));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(number_));
    }

private:
    int number_;
};

} // namespace

TLLabel *label(const QString &text, const TLType &type, const TLColor &color, QWidget *parent)
{
    auto *out = new TLLabel(text, TLFont::of(type), color, parent);
    out->setWordWrap(true);
    return out;
}

QVBoxLayout *column(QWidget *owner, int spacing, const QMargins &margins)
{
    // Given an owner, the layout installs itself on it, so the owner must not have a layout yet.
    auto *out = new QVBoxLayout(owner);
    out->setContentsMargins(margins);
    out->setSpacing(spacing);
    return out;
}

// A symbol and a text that wraps beside it: the warnings and failures in place.
QWidget *symbolLine(const TLSymbol &symbol, const QString &text, const TLType &type,
    const TLColor &color, const QString &name)
{
    auto *line = new QWidget;
    line->setObjectName(name);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::gapX::sm);
    // Made without a parent; adding it to the row hands it to `line`, which owns the layout.
    row->addWidget(new TLSymbolView(symbol, type.size, color), 0, Qt::AlignTop);
    auto *words = label(text, type, color, line);
    words->setObjectName(name + QStringLiteral("Text"));
    row->addWidget(words, 1);
    // The alert sits on the words and not on the whole line, so the symbol has no part in it.
    TLAccessible::setAlert(words, text);
    return line;
}

QWidget *stepHeader(int number, const QString &title)
{
    constexpr auto &metrics = VaultStyle::deposit;
    auto *header = new QWidget;
    // The number also names the header, so step 2 is found as "step2".
    header->setObjectName(QStringLiteral("step%1").arg(number));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(metrics.stepGap);
    row->addWidget(new StepNumber(number, header));
    row->addWidget(label(title, metrics.stepTitle, TL::textPrimary, header), 1);
    return header;
}

Box::Box(const TLColor &fill, qreal fillOpacity, std::optional<TLColor> border, qreal borderOpacity,
    qreal radius, QWidget *parent)
    : QWidget(parent),
      fill_(fill),
      fillOpacity_(fillOpacity),
      border_(border),
      borderOpacity_(borderOpacity),
      radius_(radius)
{ }

void Box::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel for the outline, as in the chip; without a border the outline is
    // transparent and only the fill shows.
    tlOutlined(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_,
        fill_.resolve(this, fillOpacity_),
        border_ ? border_->resolve(this, borderOpacity_) : QColor(Qt::transparent));
}

LinkButton *linkButton(
    const QString &title, const QString &name, const TLType &type, std::optional<TLSymbol> symbol)
{
    auto *button = new LinkButton(title, type, std::move(symbol));
    button->setObjectName(name);
    return button;
}

} // namespace vault

} // namespace tolvane
