#include "app/thread/draft_card.h"

#include "app/design/accessibility.h"
#include "app/design/arranged_layout.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/elide.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/painting.h"
#include "app/design/rule.h"
#include "app/design/stack_row.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size.h"
#include "app/markdown/markdown_article.h"
#include "app/thread/thread_style.h"
#include "app/thread/thread_text.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPixmapCache>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace tolvane {

namespace {

// At the standard text size; it grows with the text.
constexpr int badgeHeight = ThreadStyle::badgeHeight;
constexpr int badgePadding = ThreadStyle::badgePadding;
constexpr int badgeSpacing = ThreadStyle::badgeSpacing;
constexpr int cardSourceBar = ThreadStyle::cardSourceBar;

TLScaledFont badgeFont()
{
    return TLFont::of(ThreadStyle::badge);
}

int badgeHeightNow()
{
    return TextSize::scaled(badgeHeight);
}

// The header: its items side by side at their ideal widths, vertically centred. Where the row
// is narrower than that they give way from its end, each down to its least width (a text ending
// in "…"), so the header never holds the card wider than its column. An item added as one that
// keeps whole (the badge naming who drafted it) never gives way beside others: where it does
// not fit whole after what comes before it, it starts a second line, and what follows it goes
// with it. Only alone on a line narrower than itself does it end in "…". An item that may end in
// "…" starts a new line only where not even its least width is left.
class DraftHeaderLayout : public TLArrangedLayout {
public:
    DraftHeaderLayout(QWidget *parent, int spacing, int lineSpacing)
        : TLArrangedLayout(parent), lineSpacing_(lineSpacing)
    {
        setSpacing(spacing);
    }

    void addWidget(QWidget *widget, bool keepsWhole = false)
    {
        if (keepsWhole)
            whole_.append(widget);
        TLArrangedLayout::addWidget(widget);
    }

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override { return total(&QLayoutItem::sizeHint); }
    QSize minimumSize() const override { return total(&QLayoutItem::minimumSize); }

protected:
    int arrange(const QRect &rect, bool apply) const override
    {
        const QList<QLayoutItem *> shown = visibleItems();
        // The lines, each as the index of its first item, and each item's width on its line.
        QList<qsizetype> starts;
        QList<int> widths;
        int used = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const int hint = shown[i]->sizeHint().width();
            const int least = shown[i]->minimumSize().width();
            const int room = rect.width() - used - (starts.isEmpty() ? 0 : spacing());
            const bool stays = hint <= room || (!keepsWhole(shown[i]) && least <= room);
            if (starts.isEmpty() || !stays) {
                starts.append(i);
                used = 0;
            }
            const int gap = starts.last() == i ? 0 : spacing();
            // What may end in "…" gives way on its line later: only its least width is counted.
            used += gap + (keepsWhole(shown[i]) ? std::min(hint, rect.width()) : least);
            widths.append(hint);
        }
        int y = rect.y();
        for (qsizetype line = 0; line < starts.size(); ++line) {
            const qsizetype from = starts[line];
            const qsizetype to = line + 1 < starts.size() ? starts[line + 1] : shown.size();
            // Giving way from the line's end: first what may end in "…", then, only if the line
            // is still too narrow, what keeps whole.
            int over = -rect.width() + spacing() * std::max<int>(0, int(to - from) - 1);
            int height = 0;
            for (qsizetype i = from; i < to; ++i) {
                over += widths[i];
                height = std::max(height, shown[i]->sizeHint().height());
            }
            for (const bool wholeToo : {false, true}) {
                for (qsizetype i = to - 1; i >= from && over > 0; --i) {
                    if (keepsWhole(shown[i]) && !wholeToo)
                        continue;
                    const int give
                        = std::min(over, std::max(0, widths[i] - shown[i]->minimumSize().width()));
                    widths[i] -= give;
                    over -= give;
                }
            }
            if (apply) {
                int left = rect.x();
                for (qsizetype i = from; i < to; ++i) {
                    const int itemHeight = std::min(height, shown[i]->sizeHint().height());
                    shown[i]->setGeometry(
                        QRect(left, y + (height - itemHeight) / 2, widths[i], itemHeight));
                    left += widths[i] + spacing();
                }
            }
            y += height + (line + 1 < starts.size() ? lineSpacing_ : 0);
        }
        return y - rect.y();
    }

private:
    bool keepsWhole(const QLayoutItem *item) const
    {
        return item->widget() && whole_.contains(item->widget());
    }
    QList<QLayoutItem *> visibleItems() const
    {
        QList<QLayoutItem *> shown;
        for (QLayoutItem *item : items()) {
            if (!item->isEmpty())
                shown.append(item);
        }
        return shown;
    }
    QSize total(QSize (QLayoutItem::*measure)() const) const
    {
        const QList<QLayoutItem *> shown = visibleItems();
        QSize size(spacing() * std::max<int>(0, int(shown.size()) - 1), 0);
        for (const QLayoutItem *item : shown) {
            const QSize one = (item->*measure)();
            size.rwidth() += one.width();
            size.setHeight(std::max(size.height(), one.height()));
        }
        return size;
    }

    int lineSpacing_;
    QList<const QWidget *> whole_;
};

// Every card that binds its shortcuts, in the order they were made.
QList<QPointer<DraftCard>> &shortcutCards()
{
    static QList<QPointer<DraftCard>> cards;
    return cards;
}

} // namespace

struct DraftCard::Metrics : DraftCardMetrics {
    TLButtonStyle::Size buttonSize() const
    {
        return largeButtons ? TLButtonStyle::Size::large : TLButtonStyle::Size::regular;
    }
    // The part of the shadow the card keeps room for below it.
    int shadowRoom() const { return shadowOffset / 2; }
};

const DraftCard::Metrics &DraftCard::metrics(Style style)
{
    static const Metrics inlineMetrics{ThreadStyle::inlineCard};
    static const Metrics stageMetrics{ThreadStyle::stageCard};
    return style == Style::stage ? stageMetrics : inlineMetrics;
}

DraftSourceColors DraftSourceColors::of(const DraftSource &source)
{
    if (source.isOutsideAgent())
        return {TL::warning, TL::warningText};
    return {TL::accent, TL::accentText};
}

// ---- DraftSourceBadge --------------------------------------------------------------------------

DraftSourceBadge::DraftSourceBadge(const DraftSource &source, QWidget *parent)
    : QWidget(parent), source_(source)
{
    setObjectName(QStringLiteral("draftSourceBadge"));
    setAccessibleName(title());
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Below its hint it gives up the symbol, which says again what the title says, then ends its
    // title in "…"; its accessible name is the whole title.
    TLElide::allow(this);
}

QString DraftSourceBadge::title() const
{
    return source_.isOutsideAgent() ? ThreadText::tr("Outside agent \u00B7 bounty")
                                    : ThreadText::tr("KELO \u00B7 your AI");
}

TLSymbol DraftSourceBadge::symbol() const
{
    return source_.isOutsideAgent() ? "person.badge.clock"_sym : "sparkles"_sym;
}

QSize DraftSourceBadge::sizeHint() const
{
    return QSize(badgePadding + TLIcon::side(ThreadStyle::badgeSymbolSide) + badgeSpacing
            + tlTextWidth(badgeFont(), title()) + badgePadding,
        badgeHeightNow());
}

QSize DraftSourceBadge::minimumSizeHint() const
{
    return QSize(badgePadding + tlTextWidth(badgeFont(), QStringLiteral("\u2026")) + badgePadding,
        badgeHeightNow());
}

QString DraftSourceBadge::shownTitle() const
{
    const bool withSymbol = width() >= sizeHint().width();
    const int room = width() - 2 * badgePadding
        - (withSymbol ? TLIcon::side(ThreadStyle::badgeSymbolSide) + badgeSpacing : 0);
    return QFontMetrics(badgeFont()).elidedText(title(), Qt::ElideRight, room + 1);
}

void DraftSourceBadge::paintEvent(QPaintEvent *)
{
    const DraftSourceColors colors = DraftSourceColors::of(source_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int boxHeight = badgeHeightNow();
    const QRectF box(0, (height() - boxHeight) / 2.0, width(), boxHeight);
    tlOutlined(
        painter, box, tlCapsule, colors.hue.resolve(this, 0.14), colors.hue.resolve(this, 0.35));
    const QColor ink = colors.text.resolve(this);
    const bool withSymbol = width() >= sizeHint().width();
    const int side = withSymbol ? TLIcon::side(ThreadStyle::badgeSymbolSide) : 0;
    if (withSymbol) {
        TLIcon::paint(painter, QRectF(badgePadding, box.center().y() - side / 2.0, side, side),
            symbol(), ink, TLIcon::Weight::bold);
    }
    painter.setFont(badgeFont());
    painter.setPen(ink);
    painter.drawText(box.adjusted(badgePadding + (withSymbol ? side + badgeSpacing : 0), 0,
                         -badgePadding + 1, 0),
        Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
}

// ---- DraftCard ---------------------------------------------------------------------------------

DraftCard::DraftCard(const DraftSource &source, const std::optional<QString> &timeText,
    const QString &text, Style style, bool bindsShortcuts, std::function<void()> onApprove,
    std::function<void()> onEdit, std::function<void()> onReject, QWidget *parent)
    : QWidget(parent),
      source_(source),
      style_(style),
      bindsShortcuts_(bindsShortcuts),
      onApprove_(std::move(onApprove)),
      onEdit_(std::move(onEdit)),
      onReject_(std::move(onReject))
{
    setObjectName(QStringLiteral("draftCard"));
    setAccessibleName(source.isOutsideAgent() ? ThreadText::tr("Draft reply by an outside agent")
                                              : ThreadText::tr("Draft reply by KELO"));
    // Ctrl+Return approves from anywhere on the card: what approving pays is heard with the card,
    // not only with its button.
    if (source.isOutsideAgent())
        setAccessibleDescription(bountyNote());
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    const Metrics &m = metrics(style);
    const DraftSourceColors colors = DraftSourceColors::of(source);
    auto *content = new QVBoxLayout(this);
    // Room for the halo on every side and for part of the shadow below, then the padding.
    const int reach = m.haloReach;
    content->setContentsMargins(reach + m.paddingLeading, reach + m.paddingY,
        reach + m.paddingTrailing, reach + m.shadowRoom() + m.paddingY);
    content->setSpacing(0);

    // The header block.
    auto *header = new QVBoxLayout;
    header->setSpacing(ThreadStyle::cardHeaderGap);
    // Who drafted it and when, on one row: where the card is narrow the time and the wallet end
    // in "…", the time first, so the card is never wider than its column; the badge is read
    // whole, on a second line where "DRAFT" and it do not fit side by side.
    auto *rowHolder = new QWidget;
    rowHolder->setObjectName(QStringLiteral("draftHeader"));
    auto *row = new DraftHeaderLayout(rowHolder, TLSpace::gapX::sm, ThreadStyle::cardHeaderGap);
    row->addWidget(new PromptLabel(QStringLiteral("DRAFT"), colors.text, false));
    row->addWidget(new DraftSourceBadge(source), true);
    if (const auto wallet = source.shortWallet()) {
        auto *label = new TLLabel(*wallet, TLFont::of(ThreadStyle::cardWallet), TL::textTertiary);
        label->setObjectName(QStringLiteral("draftWallet"));
        label->setToolTip(ThreadText::tr("The agent's payout wallet"));
        label->setElideMode(Qt::ElideRight);
        row->addWidget(label);
    }
    if (timeText) {
        auto *time = new TLLabel(QStringLiteral("\u00B7 ") + *timeText,
            TLFont::of(ThreadStyle::cardTime), TL::textTertiary);
        time->setObjectName(QStringLiteral("draftTime"));
        time->setElideMode(Qt::ElideRight);
        row->addWidget(time);
        time_ = time;
    }
    header->addWidget(rowHolder);
    TLLabel *bounty = nullptr;
    if (source.isOutsideAgent()) {
        auto *note = new QHBoxLayout;
        note->setSpacing(ThreadStyle::cardHeaderGap);
        note->addWidget(new TLSymbolView("dollarsign.circle"_sym, ThreadStyle::cardNoteSymbolSide,
                            TL::warningText),
            0, Qt::AlignTop);
        bounty = new TLLabel(bountyNote(), TLFont::of(ThreadStyle::cardNote), TL::warningText);
        bounty->setObjectName(QStringLiteral("bountyNote"));
        bounty->setWordWrap(true);
        // Read before approving, as the reply is: a listener reads it by line too.
        bounty->setReadsWhole(true);
        note->addWidget(bounty, 1);
        header->addLayout(note);
    }
    content->addLayout(header);
    content->addSpacing(m.headerGap);

    auto *article = new MarkdownArticle(text);
    article->setObjectName(QStringLiteral("draftText"));
    // A stop between what names the draft and its buttons, whatever the reply holds: a listener
    // reads it there line by line before deciding, as a sighted person reads it on the card.
    article->setReadByKeys(ThreadText::tr("Draft reply"));
    content->addWidget(article);

    if (m.divider) {
        content->addSpacing(ThreadStyle::cardDividerAbove);
        auto *divider = new TLRule;
        divider->setObjectName(QStringLiteral("draftDivider"));
        content->addWidget(divider);
        content->addSpacing(ThreadStyle::cardDividerBelow);
    }
    content->addSpacing(m.buttonsGap);

    // The buttons in a row when it fits, else stacked with Approve on top.
    buttons_ = new QWidget;
    buttons_->setObjectName(QStringLiteral("draftButtons"));
    buttonRow_ = new TLStackRow(buttons_, m.buttonSpacing);
    buttonRow_->setContentsMargins(0, 0, 0, 0);
    buttonRow_->setStackedSpacing(ThreadStyle::cardStackedButtonGap);
    buttonRow_->setCentersRow(true);
    addButtons();
    content->addWidget(buttons_);
    // Its buttons and keys decide only once the person has had them in front of them a moment,
    // with the reply's start and, for a draft that pays, the warning that it does.
    QList<QWidget *> read{article};
    if (bounty)
        read.append(bounty);
    TLKeyboard::setDecisionItem(this, read);

    // The keyboard map of a conversation (the thread screen, its drafts and its composer), made
    // without ambiguous bindings because Qt fires none of those:
    //   Ctrl+Return        approves the first pending draft shown in the window; while the
    //                      composer's field has focus it sends the reply instead (the field
    //                      takes the key before shortcuts are matched, see composer.cpp);
    //   Ctrl+Shift+R       starts rejecting that same draft;
    //   F5                 is the window's, which refreshes every screen shown (nothing here
    //                      binds it).
    // Cards that bind shortcuts register here, and only the first one shown in each window holds
    // them: two pending drafts never make Ctrl+Return ambiguous.
    if (bindsShortcuts) {
        // A key decides as its button would: that button is what must have been in view.
        const auto bind = [this](const QKeySequence &keys, const std::function<void()> &action,
                              TLButton *DraftCard::*button) {
            auto *shortcut = new QShortcut(keys, this);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setEnabled(false);
            connect(shortcut, &QShortcut::activated, this, [this, action, button] {
                if (action && TLKeyboard::decideByKey(this, this->*button))
                    action();
            });
            shortcuts_.append(shortcut);
        };
        bind(QKeySequence(Qt::CTRL | Qt::Key_Return), onApprove_, &DraftCard::approve_);
        bind(QKeySequence(Qt::CTRL | Qt::Key_Enter), onApprove_, &DraftCard::approve_);
        bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R), onReject_, &DraftCard::reject_);
        shortcutCards().append(this);
    }
}

DraftCard::~DraftCard()
{
    if (!bindsShortcuts_)
        return;
    shortcutCards().removeIf(
        [this](const QPointer<DraftCard> &card) { return !card || card.data() == this; });
    // Hand the shortcuts on once this card is gone.
    QPointer<QWidget> window = this->window() != this ? this->window() : nullptr;
    QTimer::singleShot(0, qApp, [window] {
        if (window)
            assignShortcuts(window);
    });
}

void DraftCard::addButtons()
{
    const Metrics &m = metrics(style_);
    approve_ = new TLButton(approveTitle(), {TLButtonStyle::Kind::primary, m.buttonSize()});
    approve_->setObjectName(QStringLiteral("approveButton"));
    approve_->setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::Key_Return)));
    // Stacked in a narrow column at the largest text, its title may take a second line.
    approve_->setWrapsTitle(true);
    // Where focus lands when the drafts around it are rebuilt.
    TLKeyboard::setLanding(approve_, TLKeyboard::Landing::decision);
    // What approving pays is shown above the buttons, out of the reader's way from Approve: it
    // is the button's description, heard with it.
    if (source_.isOutsideAgent())
        approve_->setAccessibleDescription(bountyNote());
    edit_ = new TLButton(ThreadText::tr("Edit"), {TLButtonStyle::Kind::secondary, m.buttonSize()});
    edit_->setObjectName(QStringLiteral("editButton"));
    reject_ = new TLButton(ThreadText::tr("Reject"), {TLButtonStyle::Kind::reject, m.buttonSize()});
    reject_->setObjectName(QStringLiteral("rejectButton"));
    reject_->setKeyHint(KeyHint::keys(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)));
    const auto wire = [this](TLButton *button, std::function<void()> DraftCard::*action) {
        connect(button, &QPushButton::clicked, this, [this, action, button] {
            if (this->*action && TLKeyboard::decide(this, button))
                (this->*action)();
        });
    };
    wire(approve_, &DraftCard::onApprove_);
    wire(reject_, &DraftCard::onReject_);
    // Editing opens a sheet and decides nothing: the draft need not have been seen a moment.
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (onEdit_)
            onEdit_();
    });
    // Each as wide as its title, from the left, in a row or stacked.
    for (TLButton *button : {approve_, edit_, reject_}) {
        buttonRow_->addWidget(button);
        buttonRow_->setAlignment(button, Qt::AlignLeft);
    }
}

void DraftCard::setDeciding(bool deciding)
{
    deciding_ = deciding;
    TLKeyboard::setDeciding(this, deciding);
    approve_->setText(deciding ? ThreadText::tr("Approving…") : approveTitle());
    // The keys on a button that waits (Reject, pressed through its sheet) stay on the card, on
    // Approve: disabled under them, the toolkit would send them on along the Tab chain, out of
    // the list and round to the window's first control, before the list could take them on to
    // the card that takes this one's place.
    if (const QWidget *focus = window()->focusWidget();
        deciding && (focus == edit_ || focus == reject_))
        approve_->setFocus(Qt::OtherFocusReason);
    edit_->setEnabled(!deciding);
    reject_->setEnabled(!deciding);
    nameButtons();
}

void DraftCard::setSpokenDraft(const QString &spoken)
{
    spoken_ = spoken;
    nameButtons();
}

void DraftCard::nameButtons()
{
    // Every button that acts on the draft says which draft first: Tab reaches Edit too, and a
    // listener who heard only "Edit" would not know which reply it opens. An empty accessible
    // name gives the title back: the button is read as it shows.
    for (TLButton *button : {approve_, edit_, reject_})
        button->setAccessibleName(
            spoken_.isEmpty() ? QString() : ThreadText::tr("%1 %2").arg(spoken_, button->text()));
}

QString DraftCard::bountyNote()
{
    return ThreadText::tr(
        "An outside agent answered your bounty. Approving sends it to the customer and pays the "
        "agent from this ticket's reward. Rejecting costs nothing.");
}

QString DraftCard::approveTitle() const
{
    return source_.isOutsideAgent() ? ThreadText::tr("Approve, send and pay")
                                    : ThreadText::tr("Approve and send");
}

QString DraftCard::shownTime() const
{
    return time_ ? time_->shownText() : QString();
}

int DraftCard::buttonArrangement() const
{
    return buttonRow_->stacksAt(buttons_->width()) ? 1 : 0;
}

bool DraftCard::ownsShortcuts() const
{
    return !shortcuts_.isEmpty() && shortcuts_.first()->isEnabled();
}

void DraftCard::assignShortcuts(QWidget *window)
{
    DraftCard *first = nullptr;
    QPoint firstPlace;
    for (const QPointer<DraftCard> &card : shortcutCards()) {
        if (!card || card->window() != window)
            continue;
        if (card->isVisible()) {
            const QPoint place = card->mapTo(window, QPoint(0, 0));
            if (!first || place.y() < firstPlace.y()
                || (place.y() == firstPlace.y() && place.x() < firstPlace.x())) {
                first = card;
                firstPlace = place;
            }
        }
    }
    for (const QPointer<DraftCard> &card : shortcutCards()) {
        if (!card || card->window() != window)
            continue;
        const bool owns = card == first;
        for (QShortcut *shortcut : card->shortcuts_)
            shortcut->setEnabled(owns);
        // A screen reader names the keys that press the buttons only where they do.
        for (QWidget *button : card->findChildren<QWidget *>(QStringLiteral("approveButton")))
            TLAccessible::setKeyBinding(
                button, owns ? QKeySequence(Qt::CTRL | Qt::Key_Return) : QKeySequence());
        for (QWidget *button : card->findChildren<QWidget *>(QStringLiteral("rejectButton")))
            TLAccessible::setKeyBinding(
                button, owns ? QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R) : QKeySequence());
    }
}

void DraftCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (bindsShortcuts_)
        assignShortcuts(window());
}

void DraftCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (bindsShortcuts_) {
        for (QShortcut *shortcut : shortcuts_)
            shortcut->setEnabled(false);
        assignShortcuts(window());
    }
}

void DraftCard::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (bindsShortcuts_ && isVisible())
        assignShortcuts(window());
}

QRectF DraftCard::cardRect(const QRect &area, Style style)
{
    const Metrics &m = metrics(style);
    return QRectF(area).adjusted(
        m.haloReach, m.haloReach, -m.haloReach, -(m.haloReach + m.shadowRoom()));
}

void DraftCard::paintEvent(QPaintEvent *)
{
    const Metrics &m = metrics(style_);
    const DraftSourceColors colors = DraftSourceColors::of(source_);
    constexpr int shadowLayers = ThreadStyle::cardShadowLayers;
    const QColor shadow
        = TL::shadow.resolve(this, ThreadStyle::cardShadowOpacity / (shadowLayers * 2.5));
    const QColor halo = colors.hue.resolve(this, 0.07);
    const QColor fill = TL::cardRaised.resolve(this);
    const QColor bar = colors.hue.resolve(this);
    const QColor edge = colors.hue.resolve(this, 0.40);
    const qreal ratio = devicePixelRatioF();
    const auto drawFrame = [&](QPainter &painter, const QRect &area) {
        const QRectF card = cardRect(area, style_);
        painter.setRenderHint(QPainter::Antialiasing);
        // The shadow: black at 55% spread over layers that widen and fade, moved down into the
        // room kept below the card, so that no layer reaches the widget's edge and shows a cut.
        const qreal shift = m.shadowOffset / 2.0;
        for (int i = shadowLayers; i >= 1; --i) {
            const qreal spread = m.haloReach * i / qreal(shadowLayers);
            const QRectF layer
                = card.translated(0, shift).adjusted(-spread, -spread, spread, spread);
            painter.fillPath(tlRoundedRect(layer, m.radius + spread), shadow);
        }
        // The halo, the card, its source bar and its border.
        const qreal reach = m.haloReach;
        painter.fillPath(
            tlRoundedRect(card.adjusted(-reach, -reach, reach, reach), m.haloRadius), halo);
        const QPainterPath shape = tlRoundedRect(card, m.radius);
        painter.fillPath(shape, fill);
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(QRectF(card.left(), card.top(), cardSourceBar, card.height()), bar);
        painter.restore();
        painter.setPen(QPen(edge, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tlRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), m.radius - 0.5));
    };
    QPainter painter(this);
    // Every layer is a rounded rectangle around the card: past its corners the frame is the same
    // along each side. It is drawn once, for a card just larger than its corners, and stretched
    // to each card's size by its middle row and column: a card of a new size (every draft that
    // comes) costs a copy, not a frame drawn anew over its whole area.
    const int corner = m.haloReach + m.shadowOffset
        + int(std::ceil(std::max({m.radius, m.haloRadius, qreal(cardSourceBar)}))) + 2;
    const QSize small(2 * corner + 1, 2 * corner + 1);
    if (width() < small.width() || height() < small.height()) {
        drawFrame(painter, rect());
        return;
    }
    const QString key = QStringList{QStringLiteral("tolvane-draft-card"), QString::number(ratio),
        QString::number(int(style_)), QString::number(shadow.rgba()), QString::number(halo.rgba()),
        QString::number(fill.rgba()), QString::number(bar.rgba()), QString::number(edge.rgba())}
                            .join(u':');
    QPixmap frame;
    if (!QPixmapCache::find(key, &frame)) {
        frame = QPixmap(small * ratio);
        frame.setDevicePixelRatio(ratio);
        frame.fill(Qt::transparent);
        QPainter drawn(&frame);
        drawFrame(drawn, QRect(QPoint(), small));
        drawn.end();
        QPixmapCache::insert(key, frame);
    }
    qDrawBorderPixmap(&painter, rect(), QMargins(corner, corner, corner, corner), frame);
}

} // namespace tolvane
