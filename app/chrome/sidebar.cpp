#include "app/chrome/sidebar.h"

#include "app/chrome/brand_mark.h"
#include "app/chrome/chrome_style.h"
#include "app/chrome/chrome_text.h"
#include "app/chrome/leaving.h"
#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/confirm_dialog.h"
#include "app/design/elide.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/marks.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"
#include "client/board/signals.h"
#include "core/board/signal_stats.h"
#include "core/session/session.h"
#include "core/stores/approvals_store.h"
#include "core/stores/board_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/stores.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtGui/QTextLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace tolvane {

namespace {

// The symbol of each section as the router names it, written out so the icon check sees them.
TLSymbol sidebarSymbol(Section section)
{
    switch (section) {
    case Section::inbox:
        return "tray.full"_sym;
    case Section::approvals:
        return "checkmark.seal"_sym;
    case Section::knowledge:
        return "book"_sym;
    case Section::reports:
        return "chart.bar"_sym;
    case Section::crew:
        return "person.3"_sym;
    case Section::replay:
        return "play.rectangle"_sym;
    case Section::vault:
        return "banknote"_sym;
    case Section::roadmap:
        return "map"_sym;
    case Section::changelog:
        return "sparkles"_sym;
    case Section::surveys:
        return "list.clipboard"_sym;
    case Section::signalsView:
        return "waveform.path.ecg"_sym;
    case Section::settings:
        break;
    }
    return "gearshape"_sym;
}

// Text that fits `width`, cut at the end with an ellipsis.
QString sidebarElided(const QFont &font, const QString &text, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, qMax(0, width));
}

} // namespace

bool getStartedShouldShow(Stores &stores, std::optional<qint64> workspace, const Defaults &shared)
{
    if (!workspace || !stores.onboarding().loaded())
        return false;
    const OnboardingMemory memory(shared, *workspace);
    if (memory.hidden())
        return false;
    const auto steps = Onboarding::steps(
        stores.onboarding().facts(), Onboarding::localTimezone(), memory.skipped());
    return std::any_of(
        steps.begin(), steps.end(), [](const OnboardingStep &step) { return !step.done; });
}

void paintSidebarRowBackground(
    QPainter &painter, const QRectF &rect, bool selected, bool hovering, const QWidget *widget)
{
    if (selected)
        tlOutlined(painter, rect, ChromeStyle::rowRadius, TL::selectionFill.resolve(widget),
            TL::selectionStroke.resolve(widget));
    else if (hovering)
        tlOutlined(painter, rect, ChromeStyle::rowRadius, TL::hairlineStrong.resolve(widget, 0.4),
            Qt::transparent);
}

// --- Row -------------------------------------------------------------------------------------

SidebarRow::SidebarRow(Section section, QWidget *parent)
    : QAbstractButton(parent),
      section_(section),
      badge_(new CountBadge(0, this)),
      titleFont_(TLFont::of(ChromeStyle::rowTitle)),
      titleSelectedFont_(TLFont::of(ChromeStyle::rowTitleSelected)),
      subtitleFont_(TLFont::of(ChromeStyle::rowSummary))
{
    setObjectName(QStringLiteral("sidebarRow-") + rawValue(section));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setToolTip(summary(section));
    setAccessibleName(title(section));
    setAccessibleDescription(subtitle(section));
    // The sections are the window's pages: one of them is the one shown.
    TLAccessible::setRole(this, QAccessible::PageTab);
    TLAccessible::setSelected(this, false);
    badge_->hide();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The summary may end in "…"; the title wraps.
    TLElide::allow(this);
}

void SidebarRow::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    TLAccessible::setSelected(this, selected);
    update();
}

void SidebarRow::setCount(qint64 count)
{
    count_ = count;
    badge_->setCount(
        static_cast<int>(std::clamp<qint64>(count, 0, std::numeric_limits<int>::max())));
    badge_->setVisible(count >= 1);
    badge_->adjustSize();
    const QString waiting = accessibleValue();
    const QString name
        = waiting.isEmpty() ? title(section_) : title(section_) + QStringLiteral(", ") + waiting;
    if (name != accessibleName())
        setAccessibleName(name);
    resizeEvent(nullptr);
    updateGeometry();
    update();
}

QString SidebarRow::accessibleValue() const
{
    if (count_ < 1)
        return {};
    return ChromeText::tr("%1 waiting").arg(count_);
}

QString SidebarRow::symbolName() const
{
    return sidebarSymbol(section_).filled(selected_).name();
}

namespace {

// `text` in lines of `width`, broken between words and, where one word is longer than a line,
// inside it.
QStringList sidebarLines(const QFont &font, const QString &text, int width)
{
    QTextLayout layout(text, font);
    const int count = tlLayBrokenWords(layout, Qt::AlignLeft, std::max(1, width));
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const QTextLine line = layout.lineAt(i);
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    return lines;
}

// The height of `lines` lines of `font`.
int sidebarLinesHeight(const QFont &font, qsizetype lines)
{
    const QFontMetrics metrics(font);
    return metrics.height() + int(std::max<qsizetype>(0, lines - 1)) * metrics.lineSpacing();
}

} // namespace

QSize SidebarRow::sizeHint() const
{
    const int width = qMax(ChromeStyle::rowMinWidth, minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

QSize SidebarRow::minimumSizeHint() const
{
    // The symbol, the title's longest word as drawn when selected (the wider) and the badge.
    int word = 0;
    for (const QString &piece : title(section_).split(u' ', Qt::SkipEmptyParts))
        word = std::max(word, tlTextWidth(titleSelectedFont_, piece));
    const int width = textLeft() + word + trailingRoom();
    return {width, heightForWidth(width)};
}

int SidebarRow::heightForWidth(int width) const
{
    // Laid out in either weight, the title may take one line more in the wider one: the row has
    // room for the more, so choosing it does not move the rows under it.
    const int room = textRightAt(width) - textLeft();
    const QString text = title(section_);
    const qsizetype lines = std::max(sidebarLines(titleFont_, text, room).size(),
        sidebarLines(titleSelectedFont_, text, room).size());
    const int block = sidebarLinesHeight(titleSelectedFont_, lines) + ChromeStyle::rowLineGap
        + QFontMetrics(subtitleFont_).height();
    return qMax(ChromeStyle::rowMinHeight, block + 2 * ChromeStyle::rowPadY);
}

void SidebarRow::resizeEvent(QResizeEvent *)
{
    const QSize badge = badge_->sizeHint();
    badge_->setGeometry(width() - ChromeStyle::rowPadX - badge.width(),
        (height() - badge.height()) / 2, badge.width(), badge.height());
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSidebarRowBackground(painter, QRectF(rect()), selected_, hovering_, this);
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), ChromeStyle::rowRadius, this);

    constexpr int pad = ChromeStyle::rowPadX;
    const QRectF icon(pad, (height() - ChromeStyle::rowSymbolHeight) / 2.0,
        ChromeStyle::rowSymbolWidth, ChromeStyle::rowSymbolHeight);
    TLIcon::paint(painter, icon, sidebarSymbol(section_).filled(selected_),
        (selected_ ? TL::frame::selectedIcon : TL::frame::icon).resolve(this));

    const int left = textLeft();
    const int right = textRight();
    const QFont &titleFont = selected_ ? titleSelectedFont_ : titleFont_;
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont_);
    const QStringList lines = titleLines();
    const int titleHeight = sidebarLinesHeight(titleFont, lines.size());
    const int block = titleHeight + ChromeStyle::rowLineGap + subtitleMetrics.height();
    const int top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen((selected_ ? TL::textPrimary : TL::frame::title).resolve(this));
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(left, top + int(i) * titleMetrics.lineSpacing(), right - left,
                             titleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, lines.at(i));
    painter.setFont(subtitleFont_);
    painter.setPen(TL::textTertiary.resolve(this));
    painter.drawText(QRect(left, top + titleHeight + ChromeStyle::rowLineGap, right - left,
                         subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shownSubtitle());
}

int SidebarRow::textLeft() const
{
    return ChromeStyle::rowPadX + ChromeStyle::rowSymbolWidth + ChromeStyle::rowPadX;
}

int SidebarRow::textRight() const
{
    return textRightAt(width());
}

int SidebarRow::textRightAt(int width) const
{
    return width - trailingRoom();
}

int SidebarRow::trailingRoom() const
{
    constexpr int pad = ChromeStyle::rowPadX;
    return pad + (count_ >= 1 ? badge_->sizeHint().width() + pad : 0);
}

QStringList SidebarRow::titleLines() const
{
    return sidebarLines(
        selected_ ? titleSelectedFont_ : titleFont_, title(section_), textRight() - textLeft());
}

QString SidebarRow::shownSubtitle() const
{
    return sidebarElided(subtitleFont_, subtitle(section_), textRight() - textLeft());
}

void SidebarRow::enterEvent(QEnterEvent *)
{
    hovering_ = true;
    update();
}

void SidebarRow::leaveEvent(QEvent *)
{
    hovering_ = false;
    update();
}

// --- Get started -----------------------------------------------------------------------------

GetStartedProgressCard::GetStartedProgressCard(QWidget *parent)
    : QAbstractButton(parent),
      titleFont_(TLFont::of(ChromeStyle::cardTitle)),
      countFont_(TLFont::of(ChromeStyle::cardCount))
{
    setObjectName(QStringLiteral("getStartedCard"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(ChromeText::tr("Open the Get started checklist"));
    setAccessibleName(ChromeText::tr("Get started"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GetStartedProgressCard::setProgress(qint64 done, qint64 total)
{
    done_ = done;
    total_ = total;
    updateGeometry();
    update();
}

QString GetStartedProgressCard::countText() const
{
    return QString::number(done_) + u'/' + QString::number(total_);
}

QSize GetStartedProgressCard::sizeHint() const
{
    // It takes the sidebar's width; what it asks for is what its title and count need.
    return minimumSizeHint();
}

QSize GetStartedProgressCard::minimumSizeHint() const
{
    const int title = tlTextWidth(titleFont_, ChromeText::tr("Get started"));
    constexpr int pad = ChromeStyle::cardPadding;
    const int width = pad + title + TLSpace::gapX::sm + tlTextWidth(countFont_, countText()) + pad;
    return {width,
        pad + QFontMetrics(titleFont_).height() + ChromeStyle::progressGap
            + ChromeStyle::progressHeight + pad};
}

void GetStartedProgressCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(
        tlRoundedRect(rect(), ChromeStyle::cardRadius), TL::frame::cardFill.resolve(this));
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), ChromeStyle::cardRadius, this);
    constexpr int pad = ChromeStyle::cardPadding;
    const QRect inner = rect().adjusted(pad, pad, -pad, -pad);
    const int line = QFontMetrics(titleFont_).height();
    painter.setFont(titleFont_);
    painter.setPen(TL::textPrimary.resolve(this));
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), line),
        Qt::AlignLeft | Qt::AlignVCenter, ChromeText::tr("Get started"));
    painter.setFont(countFont_);
    painter.setPen(TL::textSecondary.resolve(this));
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, countText());
    const QRectF bar(inner.left(), inner.top() + line + ChromeStyle::progressGap, inner.width(),
        ChromeStyle::progressHeight);
    painter.fillPath(tlRoundedRect(bar, tlCapsule), TL::track.resolve(this));
    if (total_ > 0 && done_ > 0) {
        const qreal fraction = qBound<qreal>(0, qreal(done_) / qreal(total_), 1);
        const QRectF filled(bar.left(), bar.top(), bar.width() * fraction, bar.height());
        painter.fillPath(tlRoundedRect(filled, tlCapsule), TL::success.resolve(this));
    }
}

// --- KELO card -------------------------------------------------------------------------------

namespace {

// Where the KELO card's lines start, after the tile.
constexpr int keloTextLeft
    = ChromeStyle::keloPadding + ChromeStyle::keloTileSide + ChromeStyle::keloPadding;

} // namespace

KeloCardFace::KeloCardFace(const TLColor &fill, QWidget *parent)
    : QAbstractButton(parent), fill_(fill), glyphFont_(TLFont::of(ChromeStyle::keloGlyph))
{
    setObjectName(QStringLiteral("keloCard"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TLElide::allow(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(
        keloTextLeft, ChromeStyle::keloPadding, ChromeStyle::keloPadding, ChromeStyle::keloPadding);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(ChromeStyle::keloLineGap);
    lines->addStretch(1);
    headline_ = new TLLabel(QString(), TLFont::of(ChromeStyle::cardTitle), TL::textPrimary, this);
    headline_->setObjectName(QStringLiteral("keloHeadline"));
    waiting_ = new TLLabel(QString(), TLFont::of(TLText::meta), TL::textSecondary, this);
    waiting_->setObjectName(QStringLiteral("keloWaiting"));
    // One line each at every text size, read whole as the card's name.
    for (TLLabel *line : {headline_, waiting_}) {
        line->setElideMode(Qt::ElideRight);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    row->addLayout(lines, 1);
}

void KeloCardFace::setLines(const QString &headline, const QString &waiting)
{
    headline_->setText(headline);
    waiting_->setText(waiting);
    waiting_->setHidden(waiting.isEmpty());
    setAccessibleName(waiting.isEmpty() ? headline : headline + u' ' + waiting);
    updateGeometry();
    update();
}

QString KeloCardFace::headline() const
{
    return headline_->text();
}

QString KeloCardFace::waitingLine() const
{
    return waiting_->text();
}

QString KeloCardFace::shownHeadline() const
{
    return headline_->shownText();
}

QString KeloCardFace::shownWaitingLine() const
{
    return waiting_->shownText();
}

QSize KeloCardFace::sizeHint() const
{
    const int width = std::max(ChromeStyle::rowMinWidth,
        keloTextLeft + headline_->sizeHint().width() + ChromeStyle::keloPadding);
    return {width, minimumSizeHint().height()};
}

QSize KeloCardFace::minimumSizeHint() const
{
    // The tile beside the lines' "…", as tall as the taller of the tile and the two lines.
    const int lines
        = headline_->sizeHint().height() + ChromeStyle::keloLineGap + waiting_->sizeHint().height();
    return {keloTextLeft + headline_->minimumSizeHint().width() + ChromeStyle::keloPadding,
        ChromeStyle::keloPadding + qMax(ChromeStyle::keloTileSide, lines)
            + ChromeStyle::keloPadding};
}

void KeloCardFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    painter.fillPath(tlRoundedRect(card, ChromeStyle::cardRadius), fill_.resolve(this));
    painter.setPen(QPen(TL::accent.resolve(this, 0.22), 1));
    painter.drawPath(
        tlRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), ChromeStyle::cardRadius - 0.5));
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, card, ChromeStyle::cardRadius, this);

    constexpr int side = ChromeStyle::keloTileSide;
    const QRectF tile(ChromeStyle::keloPadding, (height() - side) / 2.0, side, side);
    painter.fillPath(
        tlRoundedRect(tile, ChromeStyle::keloTileRadius), TL::accentDeep.resolve(this));
    painter.setFont(glyphFont_);
    painter.setPen(TL::frame::selectedIcon.resolve(this));
    painter.drawText(tile, Qt::AlignCenter, QStringLiteral(">_"));
}

// --- Sidebar ---------------------------------------------------------------------------------

namespace {

class SignOutButton : public QAbstractButton {
public:
    explicit SignOutButton(QWidget *parent)
        : QAbstractButton(parent), font_(TLFont::of(ChromeStyle::signOut))
    {
        setObjectName(QStringLiteral("signOutButton"));
        setText(ChromeText::tr("Sign out"));
        setToolTip(text());
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        return {textLeft + tlTextWidth(font_, text()) + ChromeStyle::rowPadX,
            ChromeStyle::signOutPadY + QFontMetrics(font_).height() + ChromeStyle::signOutPadY};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), ChromeStyle::rowRadius, this);
        const QColor color = TL::textSecondary.resolve(this);
        TLIcon::paint(painter,
            QRectF(
                ChromeStyle::rowPadX + (ChromeStyle::signOutSymbolWidth - TLIcon::side(13)) / 2.0,
                (height() - TLIcon::side(13)) / 2.0, TLIcon::side(13), TLIcon::side(13)),
            "rectangle.portrait.and.arrow.right"_sym, color);
        painter.setFont(font_);
        painter.setPen(color);
        painter.drawText(rect().adjusted(textLeft, 0, -ChromeStyle::rowPadX, 0),
            Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    static constexpr int textLeft
        = ChromeStyle::rowPadX + ChromeStyle::signOutSymbolWidth + ChromeStyle::rowPadX;
    TLKeptFont font_;
};

} // namespace

QWidget *sidebarPadded(QWidget *child, const QMargins &margins, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    layout->addWidget(child);
    return box;
}

Sidebar::Sidebar(
    Session &session, AppRouter &router, Stores &stores, Defaults shared, QWidget *parent)
    : QWidget(parent),
      session_(session),
      router_(router),
      stores_(stores),
      shared_(std::move(shared)),
      clock_([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("sidebar"));
    TLAppearance::pinDark(this);
    setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, ChromeStyle::topInset, 0, 0);
    column->setSpacing(0);

    picker_ = new WorkspacePicker(session, this);
    column->addWidget(sidebarPadded(picker_, ChromeStyle::pickerInsets, this));

    // "WORK" stays over the list while its rows scroll; "GROW" is one of the list's items.
    workHeading_ = new PromptLabel(ChromeText::tr("WORK"), TL::textTertiary);
    column->addWidget(sidebarPadded(workHeading_, ChromeStyle::headingInsets, this));

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rowsColumn_ = rows;
    rows->setContentsMargins(ChromeStyle::listInsets);
    rows->setSpacing(ChromeStyle::listGap);
    const auto addRow = [&](Section section) {
        auto *row = new SidebarRow(section, list);
        // The row already shown changes no section, but a click on it, partly scrolled away,
        // still brings it whole into view.
        connect(row, &QAbstractButton::clicked, this, [this, row, section] {
            selectSection(section);
            reveal(row);
        });
        row->installEventFilter(this);
        rows->addWidget(row);
        rows_.append(row);
    };
    for (Section section : workSections())
        addRow(section);
    // The board's sections, under the heading the product gives them.
    growHeading_ = new PromptLabel(ChromeText::tr("GROW"), TL::textTertiary);
    rows->addWidget(sidebarPadded(growHeading_, ChromeStyle::groupHeadingInsets, list));
    for (Section section : boardSections())
        addRow(section);
    rows->addWidget(sidebarPadded(new TLRule(Qt::Horizontal, list), ChromeStyle::ruleInsets, list));
    addRow(Section::settings);
    rows->addStretch(1);

    auto *scroll = new TLScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarSections"));
    sections_ = scroll;
    scroll->setWidget(list);
    // After setWidget, which turns filling on: the sidebar's own colour shows behind the rows, so
    // the list reads as part of the column and not as a panel scrolling under "WORK".
    list->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    // A section chosen from the Go menu or a link may sit below the fold of a short window; the
    // view growing shorter (the window, the Get started card coming) keeps it in sight too.
    connect(&router, &AppRouter::sectionChanged, this, &Sidebar::revealCurrent);
    scroll->viewport()->installEventFilter(this);
    list->installEventFilter(this);

    // The cards stay at the bottom while the rows scroll, however short the window.
    getStarted_ = new GetStartedProgressCard(this);
    connect(getStarted_, &QAbstractButton::clicked, this, &Sidebar::openChecklist);
    getStartedBox_ = sidebarPadded(getStarted_, ChromeStyle::getStartedInsets, this);
    column->addWidget(getStartedBox_);

    kelo_ = new KeloCardFace(TL::frame::cardFill, this);
    kelo_->setToolTip(ChromeText::tr("Open Approvals"));
    connect(kelo_, &QAbstractButton::clicked, this, &Sidebar::openApprovals);
    column->addWidget(sidebarPadded(kelo_, ChromeStyle::keloInsets, this));

    auto *footer = new QWidget(this);
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(new TLRule(Qt::Horizontal, footer));
    signOut_ = new SignOutButton(footer);
    connect(signOut_, &QAbstractButton::clicked, this, &Sidebar::confirmSignOut);
    footerColumn->addWidget(signOut_);
    column->addWidget(sidebarPadded(footer, ChromeStyle::footerInsets, this));

    connect(&router, &AppRouter::sectionChanged, this, &Sidebar::sync);
    connect(&session, &Session::changed, this, &Sidebar::sync);
    connect(&stores.inbox(), &InboxStore::ticketsChanged, this, &Sidebar::sync);
    connect(&stores.inbox(), &InboxStore::knownChanged, this, &Sidebar::sync);
    connect(&stores.approvals(), &ApprovalsStore::draftsChanged, this, &Sidebar::sync);
    connect(&stores.approvals(), &ApprovalsStore::knownChanged, this, &Sidebar::sync);
    connect(&stores.grow(), &GrowStore::signalsViewChanged, this, &Sidebar::sync);
    connect(&stores.onboarding(), &OnboardingStore::changed, this, &Sidebar::sync);
    connect(&OnboardingMemoryEvents::instance(), &OnboardingMemoryEvents::changed, this,
        &Sidebar::sync);
    sync();
}

const QList<Section> &Sidebar::workSections()
{
    static const QList<Section> sections{Section::inbox, Section::approvals, Section::knowledge,
        Section::reports, Section::crew, Section::replay, Section::vault};
    return sections;
}

const QList<Section> &Sidebar::boardSections()
{
    static const QList<Section> sections{
        Section::roadmap, Section::changelog, Section::surveys, Section::signalsView};
    return sections;
}

QString Sidebar::moodWord(Mood mood)
{
    switch (mood) {
    case Mood::calm:
        return ChromeText::tr("idle");
    case Mood::alert:
        return ChromeText::tr("attentive");
    case Mood::busy:
        return ChromeText::tr("flat out");
    case Mood::winding:
        break;
    }
    return ChromeText::tr("winding down");
}

QString Sidebar::waitingLine(qint64 count)
{
    if (count == 0)
        return ChromeText::tr("Nothing waiting on you");
    return ChromeText::tr("%1 drafts waiting on you").arg(count);
}

void Sidebar::setClock(std::function<QDateTime()> clock)
{
    clock_ = std::move(clock);
    sync();
}

SidebarRow *Sidebar::row(Section section) const
{
    for (SidebarRow *row : rows_)
        if (row->section() == section)
            return row;
    return nullptr;
}

qint64 Sidebar::openSignals() const
{
    const auto &view = stores_.grow().signalsView();
    if (!view)
        return 0;
    return std::count_if(view->groups.begin(), view->groups.end(),
        [](const SignalGroup &group) { return SignalStats::isOpen(group); });
}

void Sidebar::sync()
{
    const qint64 pending = stores_.approvals().count();
    SidebarRow *current = nullptr;
    for (SidebarRow *row : rows_) {
        row->setSelected(router_.section() == row->section());
        if (row->isSelected())
            current = row;
        qint64 count = 0;
        if (row->section() == Section::approvals)
            count = pending;
        else if (row->section() == Section::signalsView)
            count = openSignals();
        row->setCount(count);
    }
    // The sections are one Tab stop, at the open one; Up and Down go through them.
    TLKeyboard::setListRows(sections_->widget(), rows_, current);

    const std::optional<qint64> workspace
        = session_.workspace() ? std::optional<qint64>(session_.workspace()->id) : std::nullopt;
    const bool showCard = getStartedShouldShow(stores_, workspace, shared_);
    getStartedBox_->setVisible(showCard);
    if (showCard) {
        const QSet<OnboardingStepID> skipped = workspace
            ? OnboardingMemory(shared_, *workspace).skipped()
            : QSet<OnboardingStepID>();
        const auto steps
            = Onboarding::steps(stores_.onboarding().facts(), Onboarding::localTimezone(), skipped);
        const qint64 done = std::count_if(
            steps.begin(), steps.end(), [](const OnboardingStep &step) { return step.done; });
        getStarted_->setProgress(done, steps.size());
    }

    // A list that could not load counts nothing: no mood is read from it, and the queue's count
    // is not said.
    const bool queueKnown = stores_.approvals().isKnown();
    if (stores_.inbox().isKnown() && queueKnown) {
        const Mood mood
            = moodFrom(stores_.inbox().tickets().size(), pending, clock_().time().hour());
        kelo_->setLines(ChromeText::tr("KELO is %1").arg(moodWord(mood)), waitingLine(pending));
    } else {
        kelo_->setLines(ChromeText::tr("KELO"), queueKnown ? waitingLine(pending) : QString());
    }
}

bool Sidebar::eventFilter(QObject *watched, QEvent *event)
{
    // The view or the list changed height (the window, the text size, a card coming or going):
    // the list rests again where nothing is cut at its top.
    if (sections_ && (watched == sections_->viewport() || watched == sections_->widget())
        && event->type() == QEvent::Resize)
        revealCurrent();
    if (event->type() == QEvent::FocusIn) {
        // Focus that comes back with the window, from a popup or from the menu bar leaves the
        // list where the person scrolled it; a click is revealed once it is a click, since
        // scrolling under the pressed pointer would take the release off the row.
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            break;
        default:
            reveal(static_cast<QWidget *>(watched), true);
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Sidebar::revealCurrent()
{
    // Once the list has its new geometry: the row is measured where it will stand.
    QMetaObject::invokeMethod(
        this, [this] { settle(row(router_.section())); }, Qt::QueuedConnection);
}

void Sidebar::reveal(QWidget *item, bool whileFocused)
{
    // The list scrolls under its heading and above the cards: a row the person reaches is shown
    // whole between them, never partly hidden at either edge. Measured once the list has the
    // geometry the change that brought focus gives it.
    const QPointer<QWidget> target(item);
    QMetaObject::invokeMethod(
        this,
        [this, target, whileFocused] {
            if (target && target->isVisible() && (!whileFocused || target->hasFocus())
                && sections_->widget()->isAncestorOf(target))
                settle(target);
        },
        Qt::QueuedConnection);
}

QList<int> Sidebar::restingPlaces() const
{
    // Just above an item, the gap before it shows: the item above lies wholly outside the view.
    QList<int> places{0};
    for (int i = 0; i < rowsColumn_->count(); ++i) {
        const QWidget *item = rowsColumn_->itemAt(i)->widget();
        if (item && !item->isHidden())
            places.append(std::max(0, item->y() - ChromeStyle::listGap));
    }
    return places;
}

void Sidebar::fitListEnd()
{
    // Scrolled to its end, the list would stop wherever its height and the view's leave it,
    // mostly with a row cut at the top: the end gets the room that makes it a resting place.
    QWidget *list = sections_->widget();
    int end = 0;
    for (int i = 0; i < rowsColumn_->count(); ++i) {
        const QWidget *item = rowsColumn_->itemAt(i)->widget();
        if (item && !item->isHidden())
            end = std::max(end, item->geometry().bottom() + 1);
    }
    const int natural = end + ChromeStyle::listInsets.bottom();
    const int view = sections_->viewport()->height();
    int room = 0;
    if (natural > view) {
        const int last = natural - view;
        int place = std::numeric_limits<int>::max();
        for (const int candidate : restingPlaces())
            if (candidate >= last)
                place = std::min(place, candidate);
        if (place != std::numeric_limits<int>::max())
            room = place - last;
    }
    QMargins margins = rowsColumn_->contentsMargins();
    if (margins.bottom() == ChromeStyle::listInsets.bottom() + room)
        return;
    margins.setBottom(ChromeStyle::listInsets.bottom() + room);
    rowsColumn_->setContentsMargins(margins);
    // The area takes the list's new height now, so the list can be placed in the same turn.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(sections_, &request);
    list->layout()->activate();
}

void Sidebar::settle(const QWidget *item)
{
    fitListEnd();
    QScrollBar *bar = sections_->verticalScrollBar();
    const int last = bar->maximum();
    // The values that show the item whole, with the gap the rows keep around it.
    int low = 0;
    int high = last;
    if (item && item->isVisible() && sections_->widget()->isAncestorOf(item)) {
        const QRect placed(item->mapTo(sections_->widget(), QPoint()), item->size());
        const int view = sections_->viewport()->height();
        high = std::clamp(placed.top() - ChromeStyle::listGap, 0, last);
        // Taller than the view: its top shows.
        low = std::clamp(placed.bottom() + 1 + ChromeStyle::listGap - view, 0, high);
    }
    const int value = std::clamp(bar->value(), low, high);
    // No place between the two (an item taller than the view): as close as it comes.
    std::optional<int> nearest;
    for (const int place : restingPlaces()) {
        if (place >= low && place <= high
            && (!nearest || std::abs(place - value) < std::abs(*nearest - value)))
            nearest = place;
    }
    bar->setValue(nearest.value_or(value));
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TL::sidebarBackground.resolve(this));
}

void Sidebar::selectSection(Section section)
{
    router_.goTo(section);
}

void Sidebar::openChecklist()
{
    router_.goToInbox();
}

void Sidebar::openApprovals()
{
    router_.open(Route::approvals());
}

TLConfirmDialog *Sidebar::signOutDialog() const
{
    return dialog_.data();
}

void Sidebar::confirmSignOut()
{
    if (dialog_)
        return;
    QString message = ChromeText::tr("You will need an emailed code to sign back in.");
    if (const QString loses = repliesLeavingLoses(session_, Leaving::signOut); !loses.isEmpty())
        message += QLatin1Char(' ') + loses;
    auto *dialog = TLConfirmDialog::ask(this,
        {ChromeText::tr("Sign out of Tolvane?"), message, ChromeText::tr("Sign out"),
            ChromeText::tr("Cancel")},
        TLConfirmDialog::Role::destructive);
    dialog->setObjectName(QStringLiteral("signOutDialog"));
    dialog->confirmButton()->setObjectName(QStringLiteral("confirmSignOut"));
    dialog->cancelButton()->setObjectName(QStringLiteral("cancelSignOut"));
    // The sign-out belongs to the session and finishes even when the sidebar goes first. It starts
    // on the next turn of the event loop: it ends the workspace, and with it this sidebar and the
    // dialog, which must not be on the stack then.
    Session *session = &session_;
    connect(dialog, &TLConfirmDialog::confirmed, session, [session] {
        QTimer::singleShot(
            0, session, [session] { async::detach(session)(session->signOut(), "sign out"); });
    });
    dialog_ = dialog;
}

} // namespace tolvane
