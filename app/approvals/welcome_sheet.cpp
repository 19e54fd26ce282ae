/*
 * Runs a paged introduction from one index, `page_`: `next()` and `back()` move it, `showPage()`
 * copies that page into the tile, labels, buttons and dots, and `announcePage()` then speaks what
 * those widgets hold, so it has to come after `showPage()`. Skip and the last page's button meet
 * in `finish()`, which records the visit, routes to the inbox and accepts the dialog. A text size
 * callback walks through the pages to find a height that fits them all. The tile and the dots each
 * animate a number of their own and repaint from it, jumping straight to the end when hidden or
 * when motion is reduced.
 */
#include "app/approvals/welcome_sheet.h"

#include "app/approvals/approvals_style.h"
#include "app/approvals/approvals_text.h"
#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/shell/app_router.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

using namespace literals;

// The page's symbol on a deep accent tile; a new page grows in from 92% while fading in.
class WelcomeTile : public QWidget {
public:
    // The animation only moves a number from 0 to 1; each step stores it and asks for a repaint,
    // and `paintEvent()` derives both opacity and scale from it.
    WelcomeTile() : appear_(new QVariantAnimation(this))
    {
        setFixedSize(ApprovalsStyle::welcomeTileSide, ApprovalsStyle::welcomeTileSide);
        TLMotion::apply(*appear_, TLMotion::standard());
        appear_->setStartValue(0.0);
        appear_->setEndValue(1.0);
        connect(appear_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            progress_ = value.toReal();
            update();
        });
    }

    void setSymbol(const TLSymbol &symbol)
    {
        symbol_ = symbol;
        // A hidden tile goes straight to its final look, which covers the pages filled in for
        // measuring before the sheet is shown.
        if (TLAppearance::reduceMotion() || !isVisible()) {
            progress_ = 1;
            update();
            return;
        }
        // Zeroed before the start so that the new symbol is not first painted at full opacity.
        progress_ = 0;
        appear_->start();
    }
    QString symbolName() const { return symbol_.name(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(progress_);
        // Progress 0 gives 0.92, 0.5 gives 0.96 and 1 gives the full size.
        const qreal scale = 0.92 + 0.08 * progress_;
        // QPainter scales about its origin, so the origin moves to the tile's centre and back;
        // without the two shifts the tile would grow out of its top left corner.
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale, scale);
        painter.translate(-width() / 2.0, -height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::accentDeep.resolve(this));
        painter.drawPath(tlRoundedRect(QRectF(rect()), ApprovalsStyle::welcomeTileRadius));
        // The symbol follows the text size but the tile's side is fixed, hence the cap; the square
        // is then centred with what is left over.
        const qreal side = std::min<qreal>(TextSize::scaled(ApprovalsStyle::welcomeSymbolSide),
            ApprovalsStyle::welcomeSymbolMaxSide);
        const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
        // The light accent ink on the deep tile, whatever the scheme.
        TLIcon::paint(painter, square, symbol_, TL::accentText.resolve(Scheme::dark));
    }

private:
    TLSymbol symbol_ = "tray.full"_sym;
    // Starts at 1 so that a tile that has not animated yet is drawn whole.
    qreal progress_ = 1;
    QVariantAnimation *appear_;
};

// Built once, on the first call. The list's order is the page order and its size sets the number
// of dots, the last page and the measuring loop, so a page is added here alone. QT_TRANSLATE_NOOP
// only marks the texts for translation; `showPage()` translates them each time it shows them.
const QList<WelcomeSheet::Page> &WelcomeSheet::pages()
{
    static const QList<Page> all{
        {"tray.full"_sym, QT_TRANSLATE_NOOP("Approvals", "Welcome to Tolvane"),
            QT_TRANSLATE_NOOP("Approvals",
                "One inbox for every customer question: your support email, the chat on your "
                "website, Slack and Discord.")},
        {"checkmark.seal"_sym, QT_TRANSLATE_NOOP("Approvals", "The AI drafts. You approve."),
            QT_TRANSLATE_NOOP("Approvals",
                "KELO writes a reply to each question. Nothing reaches a customer until you "
                "approve it in Approvals, so you stay in control.")},
        {"book"_sym, QT_TRANSLATE_NOOP("Approvals", "Teach it with articles"),
            QT_TRANSLATE_NOOP("Approvals",
                "The AI answers from your help articles. Every article you publish is a question "
                "it can answer next time.")},
    };
    return all;
}

WelcomeSheet::WelcomeSheet(AppRouter &router, Defaults suite, QWidget *parent)
    : TLSheet(ApprovalsText::tr("Welcome to Tolvane"), parent),
      router_(router),
      suite_(std::move(suite))
{
    setObjectName(QStringLiteral("welcomeSheet"));
    // QDialog honours this for `accept()` as well as for a plain close, so a pointer to the sheet
    // must not be kept past either.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(
        TLInsets::page.left(), TLInsets::page.top(), TLInsets::page.right(), 0);
    stack->setSpacing(0);
    // This stretch and the one above the dots share the spare height: a short page sits centred
    // between them while the dots stay at the bottom on every page.
    stack->addStretch();
    stack->addSpacing(ApprovalsStyle::welcomeTopGap);
    tile_ = new WelcomeTile;
    tile_->setObjectName(QStringLiteral("welcomeTile"));
    stack->addWidget(tile_, 0, Qt::AlignHCenter);
    stack->addSpacing(ApprovalsStyle::welcomeTileGap);
    title_ = new TLLabel(QString(), TLFont::largeTitle(), TL::textPrimary);
    title_->setObjectName(QStringLiteral("welcomeTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    title_->setWordWrap(true);
    stack->addWidget(title_);
    stack->addSpacing(ApprovalsStyle::welcomeTitleGap);
    body_ = new TLLabel(QString(), TLFont::of(ApprovalsStyle::welcomeBody), TL::textSecondary);
    body_->setObjectName(QStringLiteral("welcomeBody"));
    body_->setAlignment(Qt::AlignHCenter);
    body_->setWordWrap(true);
    // Lines at most 400 wide: the margins narrow the text, so its height follows the wrap.
    body_->setContentsMargins(ApprovalsStyle::welcomeBodyInsets);
    stack->addWidget(body_);
    stack->addSpacing(ApprovalsStyle::welcomeBodyGap);
    stack->addStretch();
    dots_ = new WelcomeDots(int(pages().size()));
    dots_->setObjectName(QStringLiteral("welcomeDots"));
    stack->addWidget(dots_, 0, Qt::AlignHCenter);
    setBody(content);

    setFooterInsets({TLInsets::page.left(), ApprovalsStyle::welcomeTileGap, TLInsets::page.right(),
        TLInsets::page.bottom()});
    skip_ = new TLButton(ApprovalsText::tr("Skip"), {TLButtonStyle::Kind::ghost});
    skip_->setObjectName(QStringLiteral("skip"));
    back_ = new TLButton(
        ApprovalsText::tr("Back"), {TLButtonStyle::Kind::secondary, TLButtonStyle::Size::large});
    back_->setObjectName(QStringLiteral("back"));
    primary_ = new TLButton(QString(), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::large});
    primary_->setObjectName(QStringLiteral("next"));
    addFooterButton(skip_, Side::left);
    addFooterButton(back_);
    addFooterButton(primary_);
    setDefaultButton(primary_);

    connect(skip_, &QAbstractButton::clicked, this, &WelcomeSheet::finish);
    connect(back_, &QAbstractButton::clicked, this, &WelcomeSheet::back);
    connect(primary_, &QAbstractButton::clicked, this, &WelcomeSheet::next);
    // Closing the sheet by any means lowers the router's flag that presents it.
    connect(this, &QDialog::finished, this, [this] { router_.setShowWelcome(false); });

    // The design's size, taller where a larger text size wraps a page's texts onto more lines:
    // as tall as its tallest page needs, so no page changes the sheet's size or is cut.
    TLTextSizeRoot::follow(this, [this, stack] {
        // `showPage()` reads `page_`, so the loop borrows it as its cursor and puts the reader's
        // page back afterwards: with page 1 shown it fills 0, 1 and 2, then 1 again. The same call
        // gives the sheet its first texts, as the constructor fills them nowhere else. Nothing is
        // announced, since the reader has not moved.
        const int width = ApprovalsStyle::welcomeSize.width();
        int height = ApprovalsStyle::welcomeSize.height();
        const int shown = page_;
        for (page_ = 0; page_ < int(pages().size()); ++page_) {
            // The same labels serve every page, so a page has to be filled in before its height
            // can be measured.
            showPage();
            height = std::max(
                height, stack->totalHeightForWidth(width) + footer()->sizeHint().height());
        }
        page_ = shown;
        showPage();
        setFixedSize(width, height);
    });
    // The baseline for `announcePage()`. Left empty, the first move from page 0 to page 1 would
    // count "Next" as a new name and speak it.
    primaryText_ = primary_->text();
}

QString WelcomeSheet::shownTitle() const
{
    return title_->text();
}

// The seen flag is stored and the inbox chosen before `accept()`, whose `finished` signal then
// lowers the router's welcome flag.
void WelcomeSheet::finish()
{
    suite_.setBoolean(QString::fromLatin1(seenKey), true);
    router_.goToInbox();
    accept();
}

void WelcomeSheet::next()
{
    // With three pages, index 2 gives 3 >= 3 and finishes, so `page_` never passes the last page.
    if (page_ + 1 >= pages().size()) {
        finish();
        return;
    }
    ++page_;
    showPage();
    announcePage();
}

// The button is hidden on the first page, but the method is public, so it guards the lower bound
// itself.
void WelcomeSheet::back()
{
    if (page_ == 0)
        return;
    --page_;
    showPage();
    announcePage();
}

void WelcomeSheet::announcePage()
{
    // The keys stay on the footer's buttons while the page above them changes: a listener hears
    // the new page through the window, its title first.
    QStringList parts{title_->text(), dots_->accessibleName(), body_->text()};
    // The button under the keys was renamed with the page ("Get started" on the last one): the
    // reader says nothing of a new name on the focus.
    if (primary_->hasFocus() && primary_->text() != primaryText_)
        parts.append(primary_->text());
    // Stored even when the name was not spoken, so the next comparison is with the page just left
    // and not an older one.
    primaryText_ = primary_->text();
    QStringList said;
    // Each part must end as a sentence or the reader would run them together. The last page starts
    // "Teach it with articles. Page 3 of 3." with both full stops added here, while its body keeps
    // its own.
    for (const QString &part : std::as_const(parts)) {
        const QString text = part.trimmed();
        const bool ends = text.endsWith(u'.') || text.endsWith(u'?') || text.endsWith(u'!');
        said.append(ends ? text : text + u'.');
    }
    TLAccessible::announceInWindow(this, said.join(u' '));
}

// Needs `page_` within the list, as `at()` does not accept an index outside it. It changes the
// widgets silently; callers that move the reader announce the page themselves.
void WelcomeSheet::showPage()
{
    const Page &page = pages().at(page_);
    tile_->setSymbol(page.symbol);
    title_->setText(ApprovalsText::tr(page.title));
    body_->setText(ApprovalsText::tr(page.body));
    back_->setVisible(page_ >= 1);
    const bool last = page_ + 1 == pages().size();
    primary_->setText(last ? ApprovalsText::tr("Get started") : ApprovalsText::tr("Next"));
    dots_->setCurrent(page_);
}

WelcomeDots::WelcomeDots(int count, QWidget *parent) : QWidget(parent), count_(count)
{
    // The size depends on the count alone, which never changes, so moving between pages needs no
    // new layout.
    setFixedSize(sizeHint());
    // Read as the text they stand for: a progress bar's value is read as a percent.
    TLAccessible::setRole(this, QAccessible::StaticText);
    // Needed here because `setCurrent(0)` returns early on a new widget and would leave it without
    // a name.
    syncValue();
}

void WelcomeDots::syncValue()
{
    setAccessibleName(ApprovalsText::tr("Page %1 of %2").arg(current_ + 1).arg(count_));
}

// `current_` and the spoken name change at once while `position_` catches up, so an announcement
// made during the animation already names the new page.
void WelcomeDots::setCurrent(int current)
{
    if (current == current_)
        return;
    current_ = current;
    syncValue();
    if (TLAppearance::reduceMotion() || !isVisible()) {
        position_ = current;
        update();
        return;
    }
    auto *move = new QVariantAnimation(this);
    TLMotion::apply(*move, TLMotion::quick());
    move->setStartValue(position_);
    move->setEndValue(qreal(current));
    connect(move, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        position_ = value.toReal();
        update();
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF WelcomeDots::dotRect(int index) const
{
    qreal x = 0;
    for (int i = 0; i < count_; ++i) {
        // A dot's share of the stretch falls from 1 at `position_` to 0 one page away. At 0.5 the
        // first two dots each get half and the third none; the shares add up to one stretch
        // throughout, so the row keeps its width while the capsule travels.
        const qreal width = ApprovalsStyle::welcomeDot
            + ApprovalsStyle::welcomeDotStretch * std::max<qreal>(0, 1 - std::abs(position_ - i));
        if (i == index)
            return QRectF(x, 0, width, ApprovalsStyle::welcomeDot);
        x += width + ApprovalsStyle::welcomeDot;
    }
    // An index outside the dots gets an empty rectangle.
    return {};
}

QSize WelcomeDots::sizeHint() const
{
    constexpr int dot = ApprovalsStyle::welcomeDot;
    // One stretched dot, then a gap and a dot for each of the others, the gap being as wide as a
    // dot: three dots need five dot widths plus the stretch.
    return QSize(dot + ApprovalsStyle::welcomeDotStretch + (count_ - 1) * (dot + dot), dot);
}

void WelcomeDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count_; ++i) {
        const qreal weight = std::max<qreal>(0, 1 - std::abs(position_ - i));
        // The colour switches where the width is shared: at position 0.4 the first dot weighs 0.6
        // and takes the accent, the second 0.4 and stays hairline. At exactly 0.5 neither is
        // accented, so two never are.
        painter.setBrush(weight > 0.5 ? TL::accent.resolve(this) : TL::hairline.resolve(this));
        painter.drawPath(tlRoundedRect(dotRect(i), ApprovalsStyle::welcomeDot / 2.0));
    }
}

} // namespace tolvane
