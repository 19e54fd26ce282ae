/*
 * Turns one fixed table of sections into a clickable sidebar. The lookups in AppSections read that
 * table, and the TLSidebar constructor walks AppSections::all() to build a KitRow per section, so
 * rows_ and all() share their indexes. A row click and a section shortcut both end in
 * TLSidebar::select, which stores the selection, restyles the rows and then emits
 * selectionChanged. Rows and the workspace chip paint themselves, while the two creator callbacks
 * are copied into click handlers. The approvals count, mood and workspace details are read once,
 * during construction.
 */
#include "app/chrome/sidebar_kit.h"

#include "app/chrome/chrome_style.h"
#include "app/chrome/chrome_text.h"
#include "app/chrome/menus.h"
#include "app/chrome/sidebar.h"
#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/marks.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/state_motion.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tolvane {

namespace {

struct KitInfo {
    AppSection section;
    const char *raw;
    TLSymbol symbol;
    const char *key;
};

// A section needs an entry here before it is passed to kitInfo. The order of entries does not set
// the order of rows; AppSections::all() does that.
const KitInfo kitTable[] = {
    {AppSection::inbox, "inbox", "tray"_sym, "1"},
    {AppSection::approvals, "approvals", "checkmark.seal"_sym, "2"},
    {AppSection::knowledge, "knowledge", "book.closed"_sym, "3"},
    {AppSection::reports, "reports", "chart.bar"_sym, "4"},
    {AppSection::crew, "crew", "person.3"_sym, "5"},
    {AppSection::replay, "replay", "play.rectangle"_sym, "6"},
    {AppSection::vault, "vault", "banknote"_sym, "7"},
    {AppSection::settings, "settings", "gearshape"_sym, ","},
};

// Dereferences the search result directly, so the section must be in kitTable. The reference stays
// valid for the whole run because the table is static.
const KitInfo &kitInfo(AppSection section)
{
    return *std::find_if(std::begin(kitTable), std::end(kitTable),
        [section](const KitInfo &info) { return info.section == section; });
}

// One section's row. It has no Q_OBJECT macro, so it cannot be told apart with qobject_cast;
// TLSidebar::select relies on rows_ holding nothing but KitRow objects.
class KitRow : public QAbstractButton {
public:
    KitRow(AppSection section, QWidget *parent)
        : QAbstractButton(parent),
          section_(section),
          font_(TLFont::of(ChromeStyle::kitRow)),
          selectedFont_(TLFont::of(ChromeStyle::kitRowSelected)),
          selection_(new TLStateMotion(this, TLMotion::quick()))
    {
        setObjectName(QStringLiteral("kitRow-") + AppSections::rawValue(section));
        // paintEvent draws this string back through text(), so the button's text is also the
        // visible label.
        setText(AppSections::title(section));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(ChromeStyle::kitRowHeight);
        TLAccessible::setRole(this, QAccessible::PageTab);
        // Only approvals gets a badge. Elsewhere badge_ stays null, which setCount and placeBadge
        // treat as nothing to do, so the sidebar can hand the count to all rows alike.
        if (section == AppSection::approvals) {
            badge_ = new CountBadge(0, this);
            badge_->setObjectName(QStringLiteral("kitBadge"));
        }
    }
    // Assistive technology is told the new state at once, while the look follows selection_, whose
    // amount paintEvent reads on each repaint.
    void setSelected(bool selected)
    {
        TLAccessible::setSelected(this, selected);
        selection_->setOn(selected);
    }
    void setCount(qint64 count)
    {
        if (!badge_)
            return;
        // Clamped before narrowing, so a count beyond int is pinned instead of wrapping:
        // 3000000000 becomes 2147483647.
        badge_->setCount(static_cast<int>(std::clamp<qint64>(
            count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        // A new count can change the badge's size hint without resizing the row, so no resizeEvent
        // would move it.
        placeBadge();
    }

protected:
    void resizeEvent(QResizeEvent *) override { placeBadge(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // How selected the row looks: the fill, border, symbol and weight pass from one look to
        // the other together as the selection comes or goes.
        const qreal selected = selection_->amount();
        if (selected > 0)
            tlOutlined(painter, QRectF(rect()), ChromeStyle::rowRadius,
                TL::selectionFill.resolve(this, selected),
                TL::selectionStroke.resolve(this, selected));
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), ChromeStyle::rowRadius, this);
        constexpr int pad = ChromeStyle::rowPadX;
        constexpr int column = ChromeStyle::kitSymbolWidth;
        const int side = TLIcon::side(13);
        // Centres the icon in its column and in the row. With a column of 20 and a side of 16, it
        // starts 2 points past the padding.
        const QRectF icon(pad + (column - side) / 2.0, (height() - side) / 2.0, side, side);
        // The label ends short of the badge's current x, so the badge must already be placed when
        // the row paints.
        const int right = badge_ ? badge_->x() - TLSpace::gapX::sm : width() - pad;
        constexpr int left = pad + column + pad;
        // Cross-fades two complete looks. At a selected amount of 0.25 the plain look is painted
        // at opacity 0.75, then the selected one over it at 0.25. At 0 or 1 one of the passes is
        // skipped. The fill and focus ring come before the loop so that this opacity does not
        // touch them.
        for (const bool look : {false, true}) {
            const qreal opacity = look ? selected : 1 - selected;
            if (opacity <= 0)
                continue;
            painter.setOpacity(opacity);
            TLIcon::paint(painter, icon, kitInfo(section_).symbol.filled(look),
                (look ? TL::accentText : TL::textSecondary).resolve(this));
            painter.setFont(look ? selectedFont_ : font_);
            painter.setPen(
                look ? TL::textPrimary.resolve(this) : TL::textPrimary.resolve(this, 0.85));
            painter.drawText(
                QRect(left, 0, right - left, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        }
    }

private:
    // The badge is in no layout, so it is placed by hand: its right edge sits rowPadX inside the
    // row. For a row 200 wide, padding 10 and a badge 18 wide, x is 172.
    void placeBadge()
    {
        if (!badge_)
            return;
        const QSize size = badge_->sizeHint();
        badge_->setGeometry(width() - ChromeStyle::rowPadX - size.width(),
            (height() - size.height()) / 2, size.width(), size.height());
    }

    AppSection section_;
    CountBadge *badge_ = nullptr;
    TLKeptFont font_;
    TLKeptFont selectedFont_;
    TLStateMotion *selection_;
};

// The workspace button. It copies what it shows from the fields and has no setters, so a different
// workspace needs a new chip.
class KitChip : public QAbstractButton {
public:
    KitChip(const TLSidebar::Fields &fields, QWidget *parent)
        : QAbstractButton(parent),
          name_(fields.workspaceName),
          plan_(fields.workspacePlan),
          initials_(fields.workspaceInitials),
          color_(fields.workspaceColor),
          tileFont_(TLFont::of(ChromeStyle::kitInitials)),
          nameFont_(TLFont::of(ChromeStyle::workspaceName)),
          planFont_(TLFont::of(ChromeStyle::workspacePlan))
    {
        setObjectName(QStringLiteral("kitWorkspaceChip"));
        // The name is painted by hand and never set as button text, so assistive technology has to
        // be given it separately.
        setAccessibleName(name_);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    // The vertical policy is Fixed, so this height is the one layouts use. The taller of the tile
    // and the two text lines decides it: a tile of 28, lines of 17 and 14 and padding of 8 give 8
    // + 31 + 8 = 47.
    QSize sizeHint() const override
    {
        const int text = QFontMetrics(nameFont_).height() + QFontMetrics(planFont_).height();
        constexpr int pad = ChromeStyle::kitChipPadding;
        return {ChromeStyle::rowMinWidth, pad + qMax(ChromeStyle::kitChipTileSide, text) + pad};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        tlCard(painter, QRectF(rect()), TL::fillSubtle, TLRadius::row, this);
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), TLRadius::row, this);
        constexpr int pad = ChromeStyle::kitChipPadding;
        constexpr int side = ChromeStyle::kitChipTileSide;
        const QRectF tile(pad, (height() - side) / 2.0, side, side);
        painter.fillPath(tlRoundedRect(tile, ChromeStyle::kitChipTileRadius), color_);
        painter.setFont(tileFont_);
        painter.setPen(TL::frame::onBrand.resolve(this));
        painter.drawText(tile, Qt::AlignCenter, initials_);
        const int left = int(tile.right()) + ChromeStyle::rowPadX;
        // Keeps room for the chevron painted last, plus a gap. Both lines are elided to the width
        // left over, so a long name ends in an ellipsis before reaching it.
        const int right = width() - pad - TLIcon::side(11) - ChromeStyle::rowPadX;
        const QFontMetrics name(nameFont_);
        const QFontMetrics plan(planFont_);
        // Centres the two lines as one block: in a height of 47 with lines of 17 and 14, the name
        // starts at 8 and the plan at 25.
        const int top = (height() - name.height() - plan.height()) / 2;
        painter.setFont(nameFont_);
        painter.setPen(TL::textPrimary.resolve(this));
        painter.drawText(QRect(left, top, right - left, name.height()),
            Qt::AlignLeft | Qt::AlignVCenter, name.elidedText(name_, Qt::ElideRight, right - left));
        painter.setFont(planFont_);
        painter.setPen(TL::textTertiary.resolve(this));
        painter.drawText(QRect(left, top + name.height(), right - left, plan.height()),
            Qt::AlignLeft | Qt::AlignVCenter, plan.elidedText(plan_, Qt::ElideRight, right - left));
        TLIcon::paint(painter,
            QRectF(width() - pad - TLIcon::side(11), (height() - TLIcon::side(11)) / 2.0,
                TLIcon::side(11), TLIcon::side(11)),
            "chevron.up.chevron.down"_sym, TL::textTertiary.resolve(this), TLIcon::Weight::bold);
    }

private:
    QString name_;
    QString plan_;
    QString initials_;
    QColor color_;
    TLKeptFont tileFont_;
    TLKeptFont nameFont_;
    TLKeptFont planFont_;
};

} // namespace

namespace AppSections {

// This order is both the rows' order from top to bottom and the index into TLSidebar::rows_. The
// list is built on first use and the same one is returned afterwards.
const QList<AppSection> &all()
{
    static const QList<AppSection> sections{AppSection::inbox, AppSection::approvals,
        AppSection::knowledge, AppSection::reports, AppSection::crew, AppSection::replay,
        AppSection::vault, AppSection::settings};
    return sections;
}

QString rawValue(AppSection section)
{
    return QString::fromLatin1(kitInfo(section).raw);
}

// The match is exact and case-sensitive: "inbox" is found, while "Inbox" or an empty string gives
// nullopt.
std::optional<AppSection> fromRawValue(const QString &raw)
{
    for (const KitInfo &info : kitTable)
        if (raw == QLatin1String(info.raw))
            return info.section;
    return std::nullopt;
}

QString title(AppSection section)
{
    QString text = rawValue(section);
    bool wordStart = true;
    // A letter is raised only at the start or straight after whitespace, and the rest are lowered,
    // so "inbox" becomes "Inbox".
    for (QChar &c : text) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return text;
}

QString symbol(AppSection section)
{
    return kitInfo(section).symbol.name();
}

QString shortcutKey(AppSection section)
{
    return QString::fromLatin1(kitInfo(section).key);
}

} // namespace AppSections

QShortcut *optionalShortcut(
    QWidget *widget, const std::optional<QString> &key, std::function<void()> activated)
{
    // The Go menu is asked about once, at creation; a shortcut already made is not withdrawn here
    // later.
    if (!key || key->isEmpty() || goMenuInstalled())
        return nullptr;
    auto *shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+") + *key), widget);
    // The widget is both the shortcut's parent and the connection's context, so the callback
    // cannot run after the widget is gone.
    QObject::connect(shortcut, &QShortcut::activated, widget, std::move(activated));
    return shortcut;
}

KeloStatusCard::KeloStatusCard(const QString &mood, qint64 waiting, QWidget *parent)
    : QWidget(parent), face_(new KeloCardFace(TL::well, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(face_);
    face_->setLines(mood, waitingLine(waiting));
    connect(face_, &QAbstractButton::clicked, this, &KeloStatusCard::clicked);
}

QString KeloStatusCard::waitingLine(qint64 waiting)
{
    // Shares Sidebar's wording, so the two cannot drift apart.
    return Sidebar::waitingLine(waiting);
}

TLSidebar::TLSidebar(Fields fields, QWidget *parent) : QWidget(parent), selection_(fields.selection)
{
    setObjectName(QStringLiteral("tlSidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, ChromeStyle::kitTopInset, 0, 0);
    column->setSpacing(0);

    auto *chip = new KitChip(fields, this);
    chip_ = chip;
    // Copied because fields is gone once the constructor returns, while clicks come later. The
    // handler tests it first, since calling an empty std::function throws.
    const auto onSwitch = fields.onSwitchWorkspace;
    connect(chip, &QAbstractButton::clicked, this, [onSwitch] {
        if (onSwitch)
            onSwitch();
    });
    column->addWidget(sidebarPadded(chip, ChromeStyle::kitSideInsets, this));
    column->addWidget(sidebarPadded(new PromptLabel(ChromeText::tr("WORK"), TL::textTertiary),
        ChromeStyle::kitHeadingInsets, this));

    auto *list = new QWidget(this);
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(ChromeStyle::kitSideInsets);
    rows->setSpacing(ChromeStyle::listGap);
    for (AppSection section : AppSections::all()) {
        auto *row = new KitRow(section, list);
        // Marks the initial row directly rather than through select, so construction emits no
        // selectionChanged.
        row->setSelected(section == selection_);
        row->setCount(fields.approvalsCount);
        connect(row, &QAbstractButton::clicked, this, [this, section] { select(section); });
        // A null result is not stored, so shortcuts_ can be empty and its indexes need not match
        // those of rows_.
        if (QShortcut *shortcut = optionalShortcut(
                this, AppSections::shortcutKey(section), [this, section] { select(section); }))
            shortcuts_.append(shortcut);
        rows->addWidget(row);
        rows_.append(row);
    }
    column->addWidget(list);
    // Takes the spare height, which holds the rows at the top and the status card at the bottom.
    column->addStretch(1);
    column->addSpacing(ChromeStyle::kitCardGap);

    card_ = new KeloStatusCard(fields.keloMood, fields.approvalsCount, this);
    const auto onKelo = fields.onShowKelo;
    connect(card_, &KeloStatusCard::clicked, this, [onKelo] {
        if (onKelo)
            onKelo();
    });
    column->addWidget(sidebarPadded(card_, ChromeStyle::kitCardInsets, this));
}

// The new value is stored and the rows updated before the signal goes out, so a listener that
// reads selection() already sees the new section.
void TLSidebar::select(AppSection section)
{
    selection_ = section;
    for (int i = 0; i < rows_.size(); ++i)
        static_cast<KitRow *>(rows_.at(i))->setSelected(AppSections::all().at(i) == section);
    emit selectionChanged(section);
}

// Looks the row up by its place in all(): reports is at index 3, so it answers rows_.at(3). A
// value not in the list gives null.
QAbstractButton *TLSidebar::row(AppSection section) const
{
    const qsizetype index = AppSections::all().indexOf(section);
    return index < 0 ? nullptr : rows_.at(index);
}

void TLSidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TL::sidebarBackground.resolve(this));
}

} // namespace tolvane
