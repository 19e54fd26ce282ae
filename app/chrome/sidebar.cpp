#include "app/chrome/sidebar.h"

#include "app/chrome/brand_mark.h"
#include "app/chrome/chrome_colors.h"
#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/confirm_dialog.h"
#include "app/design/elide.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/marks.h"
#include "app/design/motion.h"
#include "app/design/painting.h"
#include "app/design/scroll.h"
#include "app/design/symbol_view.h"
#include "app/design/texts.h"
#include "client/board/signals.h"
#include "core/board/signal_stats.h"
#include "core/session/session.h"
#include "core/stores/approvals_store.h"
#include "core/stores/grow_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/stores.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <limits>

namespace tolvane {

namespace {

const char sidebarContext[] = "Sidebar";

QString sidebarText(const char *english)
{
    return appText(sidebarContext, english);
}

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

QWidget *sidebarHairline(QWidget *parent)
{
    class Line : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), TL::hairline.resolve(this));
        }
    };
    auto *line = new Line(parent);
    line->setFixedHeight(1);
    return line;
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
        tlOutlined(painter, rect, TLRadius::r8, TL::selectionFill.resolve(widget),
            TL::selectionStroke.resolve(widget));
    else if (hovering)
        tlOutlined(
            painter, rect, TLRadius::r8, TL::hairlineStrong.resolve(widget, 0.4), Qt::transparent);
}

// --- Row -------------------------------------------------------------------------------------

SidebarRow::SidebarRow(Section section, QWidget *parent)
    : QAbstractButton(parent),
      section_(section),
      badge_(new CountBadge(0, this)),
      titleFont_(TLFont::font(14)),
      titleSelectedFont_(TLFont::font(14, QFont::DemiBold)),
      subtitleFont_(TLFont::font(11.5))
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
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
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
    return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "%1 waiting")).arg(count_);
}

QString SidebarRow::symbolName() const
{
    return sidebarSymbol(section_).filled(selected_).name();
}

QSize SidebarRow::sizeHint() const
{
    const int text
        = QFontMetrics(titleSelectedFont_).height() + 1 + QFontMetrics(subtitleFont_).height();
    return {qMax(200, minimumSizeHint().width()), qMax(30, text + 10)};
}

QSize SidebarRow::minimumSizeHint() const
{
    // The symbol, the whole title as drawn when selected (the wider) and the badge.
    const int badge = badge_->isVisibleTo(this) ? badge_->sizeHint().width() + 10 : 0;
    const int width = 10 + 20 + 10 + tlTextWidth(titleSelectedFont_, title(section_)) + badge + 10;
    const int text
        = QFontMetrics(titleSelectedFont_).height() + 1 + QFontMetrics(subtitleFont_).height();
    return {width, qMax(30, text + 10)};
}

void SidebarRow::resizeEvent(QResizeEvent *)
{
    const QSize badge = badge_->sizeHint();
    badge_->setGeometry(width() - 10 - badge.width(), (height() - badge.height()) / 2,
        badge.width(), badge.height());
}

void SidebarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSidebarRowBackground(painter, QRectF(rect()), selected_, hovering_, this);
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r8, this);

    const QRectF icon(10, (height() - 15) / 2.0, 20, 15);
    TLIcon::paint(painter, icon, sidebarSymbol(section_).filled(selected_),
        (selected_ ? ChromeColors::selectedIcon : ChromeColors::icon).resolve(this));

    const int left = 10 + 20 + 10;
    const int right = width() - 10 - (badge_->isVisible() ? badge_->width() + 10 : 0);
    const QFont &titleFont = selected_ ? titleSelectedFont_ : titleFont_;
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subtitleMetrics(subtitleFont_);
    const int block = titleMetrics.height() + 1 + subtitleMetrics.height();
    const int top = (height() - block) / 2;
    painter.setFont(titleFont);
    painter.setPen((selected_ ? TL::textPrimary : ChromeColors::title).resolve(this));
    painter.drawText(QRect(left, top, right - left, titleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, sidebarElided(titleFont, title(section_), right - left));
    painter.setFont(subtitleFont_);
    painter.setPen(TL::textTertiary.resolve(this));
    painter.drawText(
        QRect(left, top + titleMetrics.height() + 1, right - left, subtitleMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        sidebarElided(subtitleFont_, subtitle(section_), right - left));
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
      titleFont_(TLFont::font(13, QFont::DemiBold)),
      countFont_(TLFont::font(12, QFont::Normal, TLFont::Design::monospaced))
{
    setObjectName(QStringLiteral("getStartedCard"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Open the Get started checklist")));
    setAccessibleName(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Get started")));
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
    const int title
        = tlTextWidth(titleFont_, sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Get started")));
    const int width = 12 + title + TLSpace::s8 + tlTextWidth(countFont_, countText()) + 12;
    return {width, 12 + QFontMetrics(titleFont_).height() + 6 + 5 + 12};
}

void GetStartedProgressCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(tlRoundedRect(rect(), 12), ChromeColors::cardFill.resolve(this));
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), 12, this);
    const QRect inner = rect().adjusted(12, 12, -12, -12);
    const int line = QFontMetrics(titleFont_).height();
    painter.setFont(titleFont_);
    painter.setPen(TL::textPrimary.resolve(this));
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), line),
        Qt::AlignLeft | Qt::AlignVCenter, sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Get started")));
    painter.setFont(countFont_);
    painter.setPen(TL::textSecondary.resolve(this));
    painter.drawText(QRect(inner.left(), inner.top(), inner.width(), line),
        Qt::AlignRight | Qt::AlignVCenter, countText());
    const QRectF bar(inner.left(), inner.top() + line + 6, inner.width(), 5);
    painter.fillPath(tlRoundedRect(bar, tlCapsule), TL::track.resolve(this));
    if (total_ > 0 && done_ > 0) {
        const qreal fraction = qBound<qreal>(0, qreal(done_) / qreal(total_), 1);
        const QRectF filled(bar.left(), bar.top(), bar.width() * fraction, bar.height());
        painter.fillPath(tlRoundedRect(filled, tlCapsule), TL::success.resolve(this));
    }
}

// --- KELO card -------------------------------------------------------------------------------

KeloCardFace::KeloCardFace(const TLColor &fill, QWidget *parent)
    : QAbstractButton(parent),
      fill_(fill),
      headlineFont_(TLFont::font(13, QFont::DemiBold)),
      waitingFont_(TLFont::font(12)),
      glyphFont_(TLFont::font(16, QFont::Bold, TLFont::Design::monospaced))
{
    setObjectName(QStringLiteral("keloCard"));
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    TLElide::allow(this);
}

void KeloCardFace::setLines(const QString &headline, const QString &waiting)
{
    headline_ = headline;
    waiting_ = waiting;
    setAccessibleName(headline + u' ' + waiting);
    updateGeometry();
    update();
}

namespace {

// Where the KELO card's lines start, after the tile, and the room they have.
constexpr int keloTextLeft = 10 + 48 + 10;

int keloTextWidth(int cardWidth)
{
    return std::max(1, cardWidth - keloTextLeft - 10);
}

int keloHeadlineHeight(const QFont &font, const QString &headline, int width)
{
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, headline)
        .height();
}

} // namespace

QSize KeloCardFace::sizeHint() const
{
    const int width = std::max(200, keloTextLeft + tlTextWidth(headlineFont_, headline_) + 10);
    return {width, heightForWidth(width)};
}

QSize KeloCardFace::minimumSizeHint() const
{
    // The headline's longest word on a line of its own.
    int word = 0;
    for (const QString &piece : headline_.split(u' ', Qt::SkipEmptyParts))
        word = std::max(word, tlTextWidth(headlineFont_, piece));
    const int width = keloTextLeft + word + 10;
    return {width, heightForWidth(width)};
}

int KeloCardFace::heightForWidth(int width) const
{
    const int text = keloHeadlineHeight(headlineFont_, headline_, keloTextWidth(width)) + 2
        + QFontMetrics(waitingFont_).height();
    return 10 + qMax(48, text) + 10;
}

void KeloCardFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    painter.fillPath(tlRoundedRect(card, 12), fill_.resolve(this));
    painter.setPen(QPen(TL::accent.resolve(this, 0.22), 1));
    painter.drawPath(tlRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 11.5));
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, card, 12, this);

    const QRectF tile(10, (height() - 48) / 2.0, 48, 48);
    painter.fillPath(tlRoundedRect(tile, 10), TL::accentDeep.resolve(this));
    painter.setFont(glyphFont_);
    painter.setPen(ChromeColors::selectedIcon.resolve(this));
    painter.drawText(tile, Qt::AlignCenter, QStringLiteral(">_"));

    const int left = keloTextLeft;
    const int width = keloTextWidth(this->width());
    const int headlineHeight = keloHeadlineHeight(headlineFont_, headline_, width);
    const QFontMetrics waiting(waitingFont_);
    const int top = (height() - (headlineHeight + 2 + waiting.height())) / 2;
    painter.setFont(headlineFont_);
    painter.setPen(TL::textPrimary.resolve(this));
    painter.drawText(QRect(left, top, width, headlineHeight),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, headline_);
    painter.setFont(waitingFont_);
    painter.setPen(TL::textSecondary.resolve(this));
    painter.drawText(QRect(left, top + headlineHeight + 2, width, waiting.height()),
        Qt::AlignLeft | Qt::AlignVCenter, waiting.elidedText(waiting_, Qt::ElideRight, width));
}

// --- Sidebar ---------------------------------------------------------------------------------

namespace {

class SignOutButton : public QAbstractButton {
public:
    explicit SignOutButton(QWidget *parent)
        : QAbstractButton(parent), font_(TLFont::font(13.5)), icon_(TLIcon::side(13))
    {
        setObjectName(QStringLiteral("signOutButton"));
        setText(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Sign out")));
        setToolTip(text());
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        return {
            10 + 18 + 10 + tlTextWidth(font_, text()) + 10, 9 + QFontMetrics(font_).height() + 9};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (TLFocus::visible(this))
            TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r8, this);
        const QColor color = TL::textSecondary.resolve(this);
        TLIcon::paint(painter,
            QRectF(10 + (18 - icon_) / 2.0, (height() - icon_) / 2.0, icon_, icon_),
            "rectangle.portrait.and.arrow.right"_sym, color);
        painter.setFont(font_);
        painter.setPen(color);
        painter.drawText(
            rect().adjusted(10 + 18 + 10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    QFont font_;
    int icon_;
};

} // namespace

QWidget *sidebarPadded(QWidget *child, int left, int top, int right, int bottom, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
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
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);

    picker_ = new WorkspacePicker(session, this);
    column->addWidget(sidebarPadded(picker_, 10, 0, 10, 12, this));

    auto *work
        = new PromptLabel(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "WORK")), TL::textTertiary);
    column->addWidget(sidebarPadded(work, 18, 0, 18, 4, this));

    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 0, 8, 0);
    rows->setSpacing(2);
    const auto addRow = [&](Section section) {
        auto *row = new SidebarRow(section, list);
        connect(row, &QAbstractButton::clicked, this, [this, section] { selectSection(section); });
        rows->addWidget(row);
        rows_.append(row);
    };
    for (Section section : workSections())
        addRow(section);
    auto *grow
        = new PromptLabel(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "GROW")), TL::textTertiary);
    rows->addWidget(sidebarPadded(grow, 10, 12, 10, 4, list));
    for (Section section : growSections())
        addRow(section);
    rows->addWidget(sidebarPadded(sidebarHairline(list), 10, 8, 10, 8, list));
    addRow(Section::settings);
    rows->addStretch(1);

    auto *scroll = new TLScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarSections"));
    list->setAutoFillBackground(false);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    // A section chosen from the Go menu or a link may sit below the fold of a short window.
    connect(&router, &AppRouter::sectionChanged, scroll, [this, scroll] {
        if (SidebarRow *shown = row(router_.section()))
            scroll->ensureWidgetVisible(shown);
    });

    getStarted_ = new GetStartedProgressCard(this);
    connect(getStarted_, &QAbstractButton::clicked, this, &Sidebar::openChecklist);
    column->addWidget(sidebarPadded(getStarted_, 10, 0, 10, 8, this));

    kelo_ = new KeloCardFace(ChromeColors::cardFill, this);
    kelo_->setToolTip(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Open Approvals")));
    connect(kelo_, &QAbstractButton::clicked, this, &Sidebar::openApprovals);
    column->addWidget(sidebarPadded(kelo_, 10, 0, 10, 12, this));

    auto *footer = new QWidget(this);
    auto *footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(sidebarHairline(footer));
    signOut_ = new SignOutButton(footer);
    connect(signOut_, &QAbstractButton::clicked, this, &Sidebar::confirmSignOut);
    footerColumn->addWidget(signOut_);
    column->addWidget(sidebarPadded(footer, 8, 0, 8, 8, this));

    connect(&router, &AppRouter::sectionChanged, this, &Sidebar::sync);
    connect(&session, &Session::changed, this, &Sidebar::sync);
    connect(&stores.inbox(), &InboxStore::ticketsChanged, this, &Sidebar::sync);
    connect(&stores.approvals(), &ApprovalsStore::draftsChanged, this, &Sidebar::sync);
    connect(&stores.grow(), &GrowStore::signalsViewChanged, this, &Sidebar::sync);
    connect(&stores.onboarding(), &OnboardingStore::changed, this, &Sidebar::sync);
    sync();
}

const QList<Section> &Sidebar::workSections()
{
    static const QList<Section> sections{Section::inbox, Section::approvals, Section::knowledge,
        Section::reports, Section::crew, Section::replay, Section::vault};
    return sections;
}

const QList<Section> &Sidebar::growSections()
{
    static const QList<Section> sections{
        Section::roadmap, Section::changelog, Section::surveys, Section::signalsView};
    return sections;
}

QString Sidebar::moodWord(Mood mood)
{
    switch (mood) {
    case Mood::calm:
        return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "idle"));
    case Mood::alert:
        return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "attentive"));
    case Mood::busy:
        return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "flat out"));
    case Mood::winding:
        break;
    }
    return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "winding down"));
}

QString Sidebar::waitingLine(qint64 count)
{
    if (count == 0)
        return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Nothing waiting on you"));
    return sidebarText(QT_TRANSLATE_NOOP("Sidebar", "%1 drafts waiting on you")).arg(count);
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
    for (SidebarRow *row : rows_) {
        row->setSelected(router_.section() == row->section());
        qint64 count = 0;
        if (row->section() == Section::approvals)
            count = pending;
        else if (row->section() == Section::signalsView)
            count = openSignals();
        row->setCount(count);
    }

    const std::optional<qint64> workspace
        = session_.workspace() ? std::optional<qint64>(session_.workspace()->id) : std::nullopt;
    const bool showCard = getStartedShouldShow(stores_, workspace, shared_);
    getStarted_->parentWidget()->setVisible(showCard);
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

    const Mood mood = moodFrom(stores_.inbox().tickets().size(), pending, clock_().time().hour());
    kelo_->setLines(sidebarText(QT_TRANSLATE_NOOP("Sidebar", "KELO is %1")).arg(moodWord(mood)),
        waitingLine(pending));
}

void Sidebar::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TL::sidebarBackground.resolve(this));
}

void Sidebar::selectSection(Section section)
{
    router_.setSection(section);
}

void Sidebar::openChecklist()
{
    router_.setSection(Section::inbox);
    router_.setTicketId(std::nullopt);
}

void Sidebar::openApprovals()
{
    router_.open(Route::approvals());
}

TLConfirmDialog *Sidebar::signOutDialog() const
{
    return qobject_cast<TLConfirmDialog *>(dialog_.data());
}

void Sidebar::confirmSignOut()
{
    if (dialog_)
        return;
    auto *dialog = TLConfirmDialog::ask(this,
        {sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Sign out of Tolvane?")),
            sidebarText(
                QT_TRANSLATE_NOOP("Sidebar", "You will need an emailed code to sign back in.")),
            sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Sign out")),
            sidebarText(QT_TRANSLATE_NOOP("Sidebar", "Cancel"))},
        TLConfirmDialog::Role::destructive);
    dialog->setObjectName(QStringLiteral("signOutDialog"));
    dialog->confirmButton()->setObjectName(QStringLiteral("confirmSignOut"));
    dialog->cancelButton()->setObjectName(QStringLiteral("cancelSignOut"));
    // The sign-out belongs to the session and finishes even when the sidebar goes first. It starts
    // on the next turn of the event loop: it ends the workspace, and with it this sidebar and the
    // dialog, which must not be on the stack then.
    Session *session = &session_;
    connect(dialog, &TLConfirmDialog::confirmed, session, [session] {
        QTimer::singleShot(0, session,
            [session] { async::startDetached(session, session->signOut(), "sign out"); });
    });
    dialog_ = dialog;
}

} // namespace tolvane
