/*
 * Shows the onboarding checklist and carries out its steps. The constructor builds the header, the
 * bar and an empty column; sync then fills them from steps(), worked out anew on each call from
 * the store's facts, the local time zone and the skips remembered for the workspace. Changes of
 * the store, the memory, the workspace or the working step lead back to sync, which replaces the
 * rows, so a pointer to a row or its button must not be kept across it. Presses go through act,
 * whose longer work runs in coroutines that hold guarded pointers and test them after waiting.
 */
#include "app/help/get_started_card.h"

#include "app/design/accessibility.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/desktop_open.h"
#include "app/design/flow_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/motion.h"
#include "app/design/rule.h"
#include "app/design/symbol_view.h"
#include "app/design/text_size.h"
#include "app/design/transitions.h"
#include "app/help/help_style.h"
#include "app/help/help_text.h"
#include "app/shell/app_router.h"
#include "app/shell/notification_settings.h"
#include "core/session/session.h"

#include <QtCore/QMap>
#include <QtCore/QVariantAnimation>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotimer.h>

namespace tolvane {

using namespace literals;

namespace {

// The done share as a capsule over the track.
class ChecklistBar : public QWidget {
public:
    ChecklistBar() : animation_(new QVariantAnimation(this))
    {
        setFixedHeight(HelpStyle::checklist.barHeight);
        TLMotion::apply(*animation_, TLMotion::slow());
        // Each tick moves the drawn share alone; target_ already holds the value asked for.
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            shown_ = value.toReal();
            update();
        });
    }

    // Answers the share last asked for, which the drawn one may still be moving towards.
    qreal value() const { return target_; }
    void setValue(qreal value)
    {
        // qFuzzyCompare is relative and never finds 0 equal to a tiny number, so both sides are
        // moved up by 1. An equal value returns before the stop below, so a repeated sync leaves a
        // running animation alone.
        if (qFuzzyCompare(target_ + 1, value + 1))
            return;
        target_ = value;
        animation_->stop();
        // A hidden bar jumps to its value too: the first sync runs in the constructor, before the
        // bar is on screen, so the card opens with the share already drawn.
        if (TLAppearance::reduceMotion() || !isVisible()) {
            shown_ = value;
            update();
            return;
        }
        // Starts from what is drawn, not from the old target: a change from 0.2 to 0.4 that is
        // overtaken at 0.3 goes on from 0.3 without a jump.
        animation_->setStartValue(shown_);
        animation_->setEndValue(value);
        animation_->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const qreal radius = height() / 2.0;
        painter.setBrush(TL::track.resolve(this));
        painter.drawPath(tlRoundedRect(QRectF(rect()), radius));
        // At zero no fill is drawn, so no sliver of a capsule shows. Otherwise the fill is a share
        // of the width: 0.4 of a 300 pixel track is 120 pixels.
        if (shown_ > 0) {
            painter.setBrush(TL::success.resolve(this));
            painter.drawPath(tlRoundedRect(QRectF(0, 0, width() * shown_, height()), radius));
        }
    }

private:
    QVariantAnimation *animation_;
    // The share last given to setValue, from 0 to 1.
    qreal target_ = 0;
    // The share painted now; it differs from target_ only while an animation runs or after one was
    // cut short.
    qreal shown_ = 0;
};

// The card itself, at most its design's width: the widget around it takes the rest, so a layout
// that offers more width computes the card's height at the width it really gets.
class ChecklistPanel : public QWidget {
public:
    ChecklistPanel() { setMaximumWidth(HelpStyle::checklist.maxWidth); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        tlCard(painter, QRectF(rect()), TL::surface, HelpStyle::checklist.radius, this);
    }
};

// One step: its mark, its texts, and its buttons after the texts where the row is wide enough,
// else under them. The row places the three itself, so its height is always the one its width
// needs for the arrangement that width shows.
class ChecklistStepRow : public QWidget {
public:
    // Takes the three parts as its children. `buttons` may be null (a done step has none), while
    // `mark` and `texts` are used unchecked elsewhere in the row. A layout must already be set on
    // `texts` and on `buttons`, since their margins are cleared through it here.
    ChecklistStepRow(QWidget *mark, QWidget *texts, QWidget *buttons)
        : mark_(mark), texts_(texts), buttons_(buttons)
    {
        for (QWidget *part : {mark, texts, buttons}) {
            if (part)
                part->setParent(this);
        }
        for (QWidget *part : {texts, buttons}) {
            if (part)
                part->layout()->setContentsMargins(0, 0, 0, 0);
        }
        // The policy carries its own height-for-width flag, which is set beside the override of
        // hasHeightForWidth below so that the two agree.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the same code that places the parts in resizeEvent, so the height asked for
    // and the arrangement shown cannot drift apart.
    int heightForWidth(int width) const override { return arrange(width, false); }
    QSize sizeHint() const override
    {
        const int width = HelpStyle::checklist.maxWidth;
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override
    {
        // The narrow arrangement: the texts and the buttons each as wide as they must be.
        int inner = texts_->minimumSizeHint().width();
        // The two stand under each other when narrow, so the wider one decides and their widths
        // are not added up.
        if (buttons_)
            inner = std::max(inner, buttons_->minimumSizeHint().width());
        // The height is the least any width gives; the height a width needs comes from
        // heightForWidth, which the layouts ask.
        return QSize(lead() + inner + 2 * HelpStyle::checklist.horizontal,
            heightForWidth(HelpStyle::checklist.maxWidth));
    }

protected:
    void resizeEvent(QResizeEvent *) override { arrange(width(), true); }

private:
    // Where the texts start: after the mark and the room beside it.
    int lead() const { return mark_->sizeHint().width() + HelpStyle::checklist.rowSpacing; }
    // Whether the buttons fit beside the texts within `inner`, the width left after the margins
    // and the mark. With 400 inside, a gap of 16 and buttons 150 wide, 234 is left for the texts:
    // wide if they need at most 234, else the buttons go under them. The least width grows with
    // the text size, so larger text changes the arrangement sooner.
    bool wideAt(int inner) const
    {
        if (!buttons_)
            return true;
        const HelpStyle::Checklist &style = HelpStyle::checklist;
        const int textsWidth = inner - style.gap - buttons_->sizeHint().width();
        return textsWidth
            >= std::max(texts_->minimumSizeHint().width(), TextSize::scaled(style.textsMinWidth));
    }
    // The height at `width`; places the parts there when `place`.
    int arrange(int width, bool place) const
    {
        // Until the return, `height` leaves out the row's vertical margins, while the rectangles
        // for the parts already include `top`.
        const HelpStyle::Checklist &style = HelpStyle::checklist;
        const int left = style.horizontal;
        const int top = style.rowVertical;
        // Held at zero, so a row narrower than its margins and mark never hands a negative width
        // to its parts.
        const int inner = std::max(0, width - 2 * style.horizontal - lead());
        const QSize markSize = mark_->sizeHint();
        // The mark with its drop is the least height; each branch below can only raise it.
        int height = markSize.height() + style.markDrop;
        int textsWidth = inner;
        QRect buttonsRect;
        if (buttons_) {
            const QSize buttonsSize = buttons_->sizeHint();
            if (wideAt(inner)) {
                textsWidth = inner - style.gap - buttonsSize.width();
                const int textsHeight = texts_->heightForWidth(textsWidth);
                const int rowHeight = std::max(textsHeight, buttonsSize.height());
                // The buttons are centred against the taller of the two: with texts 40 high and
                // buttons 30 high the row takes 40, and the buttons start 5 below the top margin.
                buttonsRect = QRect(left + lead() + textsWidth + style.gap,
                    top + (rowHeight - buttonsSize.height()) / 2, buttonsSize.width(),
                    buttonsSize.height());
                height = std::max(height, rowHeight);
            } else {
                // Under the texts, the buttons wrap where the row is narrower than all of them.
                const int textsHeight = texts_->heightForWidth(textsWidth);
                const int buttonsWidth = std::min(buttonsSize.width(), inner);
                const int buttonsHeight = buttons_->hasHeightForWidth()
                    ? buttons_->heightForWidth(buttonsWidth)
                    : buttonsSize.height();
                buttonsRect = QRect(left + lead(), top + textsHeight + style.buttonsGap,
                    buttonsWidth, buttonsHeight);
                // Stacked, the heights add up: texts of 40, a gap of 8 and buttons of 30 need 78
                // before the margins.
                height = std::max(height, textsHeight + style.buttonsGap + buttonsHeight);
            }
        } else {
            height = std::max(height, texts_->heightForWidth(textsWidth));
        }
        // Measuring must leave the parts where they are, because a layout may ask for the heights
        // of widths the row never gets.
        if (place) {
            mark_->setGeometry(QRect(QPoint(left, top + style.markDrop), markSize));
            texts_->setGeometry(
                QRect(left + lead(), top, textsWidth, texts_->heightForWidth(textsWidth)));
            if (buttons_)
                buttons_->setGeometry(buttonsRect);
        }
        // Adds the same margin above and below.
        return height + 2 * top;
    }

    QWidget *mark_;
    QWidget *texts_;
    QWidget *buttons_;
};

} // namespace

// The defaults for real use; a caller can put other functions and numbers in their place before
// handing the hooks to the card.
ChecklistHooks::ChecklistHooks()
    : openSettings(&openNotificationSettings),
      pollCount(HelpStyle::checklist.pollCount),
      pollInterval(HelpStyle::checklist.pollIntervalMs)
{ }

// `session` and `router` are kept for the card's whole life and used unchecked, so both must
// outlive it. store_ is tested before use instead, as the store may be gone earlier.
GetStartedCard::GetStartedCard(Session &session, AppRouter &router, OnboardingStore &store,
    Defaults shared, ChecklistHooks hooks, QWidget *parent)
    : QWidget(parent),
      session_(session),
      router_(router),
      store_(&store),
      shared_(std::move(shared)),
      hooks_(std::move(hooks))
{
    setObjectName(QStringLiteral("getStartedCard"));
    const HelpStyle::Checklist &style = HelpStyle::checklist;
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    auto *panel = new ChecklistPanel;
    panel->setObjectName(QStringLiteral("checklistPanel"));
    // The panel takes the width up to its maximum, and the empty stretch after it takes what
    // remains, which keeps the panel at the leading edge.
    frame->addWidget(panel, 1);
    frame->addStretch(0);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(
        style.horizontal, style.headerTop, style.horizontal, style.headerBottom);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(style.titlesSpacing);
    titles->addWidget(new TLLabel(HelpText::tr("Get started"),
        TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, panel));
    summary_ = new TLLabel(QString(), TLFont::font(style.summarySize), TL::textSecondary, panel);
    summary_->setObjectName(QStringLiteral("checklistSummary"));
    summary_->setWordWrap(true);
    titles->addWidget(summary_);
    header->addLayout(titles, 1);
    header->addSpacing(style.gap);
    auto *hide = new TLButton(HelpText::tr("Hide"), {TLButtonStyle::Kind::ghost}, panel);
    hide->setObjectName(QStringLiteral("hideChecklist"));
    hide->setToolTip(HelpText::tr("Hide the checklist. Reopen it from the Help menu."));
    // The header is built once and sync leaves it standing, so this button, unlike those in the
    // rows, stays the same object.
    connect(hide, &QAbstractButton::clicked, this, &GetStartedCard::hideChecklist);
    header->addWidget(hide, 0, Qt::AlignTop);
    column->addLayout(header);

    auto *barRow = new QHBoxLayout;
    barRow->setContentsMargins(style.horizontal, 0, style.horizontal, style.barBottom);
    bar_ = new ChecklistBar;
    bar_->setObjectName(QStringLiteral("checklistBar"));
    barRow->addWidget(bar_);
    column->addLayout(barRow);

    rows_ = new QVBoxLayout;
    rows_->setSpacing(0);
    column->addLayout(rows_);
    // Room beyond what the card needs stays below its last step.
    column->addStretch(1);

    connect(&store, &OnboardingStore::changed, this, &GetStartedCard::sync);
    connect(&OnboardingMemoryEvents::instance(), &OnboardingMemoryEvents::changed, this,
        &GetStartedCard::sync);
    connect(&session, &Session::workspaceChanged, this, &GetStartedCard::sync);
    // The cast gives null where the application is not a QGuiApplication; the card then does
    // without the re-read on activation.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &GetStartedCard::applicationStateChanged);
    // Fills the rows for the first time; until here rows_ is empty and the summary has no text.
    sync();
}

// Built on each call from the workspace open at that moment, so after a switch the same call reads
// and writes the new workspace's memory. Callers must test the result.
std::optional<OnboardingMemory> GetStartedCard::memory() const
{
    // Without a workspace there is no memory: nothing is skipped and nothing can be written.
    if (!session_.workspace())
        return std::nullopt;
    return OnboardingMemory(shared_, session_.workspace()->id);
}

QList<OnboardingStep> GetStartedCard::steps() const
{
    if (!store_)
        return {};
    const std::optional<OnboardingMemory> remembered = memory();
    // Without a workspace the skipped set is empty, and the steps rest on the facts and the time
    // zone alone.
    return Onboarding::steps(store_->facts(), hooks_.localTimezone(),
        remembered ? remembered->skipped() : QSet<OnboardingStepID>());
}

// The count of done steps is taken from a fresh list, as in progress and sync, so the words, the
// bar and the rows agree within one sync.
QString GetStartedCard::summary() const
{
    const QList<OnboardingStep> listed = steps();
    const auto done = std::count_if(
        listed.cbegin(), listed.cend(), [](const OnboardingStep &step) { return step.done; });
    if (done == listed.size())
        return HelpText::tr("You are all set. Tolvane is ready to work.");
    return HelpText::tr("%1 of %2 done. A few minutes and the AI can start answering.")
        .arg(done)
        .arg(listed.size());
}

qreal GetStartedCard::progress() const
{
    const QList<OnboardingStep> listed = steps();
    // An empty list would divide zero by zero and hand the bar a value that is not a number.
    // Otherwise 2 done of 5 gives 0.4.
    if (listed.isEmpty())
        return 0;
    const auto done = std::count_if(
        listed.cbegin(), listed.cend(), [](const OnboardingStep &step) { return step.done; });
    return qreal(done) / qreal(listed.size());
}

// Brings the whole card up to date and may be called at any time, also from a click on one of the
// rows it replaces. The old rows go, new ones are made, and what was shown is recorded last,
// because the comparison with the previous state is needed until the final row is made.
void GetStartedCard::sync()
{
    const HelpStyle::Checklist &style = HelpStyle::checklist;
    summary_->setText(summary());
    // The cast holds because the constructor, which makes the bar, puts a ChecklistBar there.
    static_cast<ChecklistBar *>(bar_)->setValue(progress());
    {
        // The bar is drawn; a screen reader reads it as the share done, in steps.
        const QList<OnboardingStep> listed = steps();
        const auto done = std::count_if(
            listed.cbegin(), listed.cend(), [](const OnboardingStep &step) { return step.done; });
        bar_->setAccessibleName(HelpText::tr("Progress"));
        TLAccessible::setValue(bar_, QAccessible::ProgressBar, double(done), 0,
            double(listed.size()), HelpText::tr("%1 of %2 done").arg(done).arg(listed.size()));
    }

    // A step whose done changed since the rows were made: its old row fades out as the new one
    // fades in. The card's first rows are simply there.
    QMap<QString, bool> done;
    // Keyed by the object name the rows get below, so an old row can be looked up by its own name.
    for (const OnboardingStep &step : steps())
        done.insert(QStringLiteral("step-") + rawValue(step.id), step.done);
    // True only for a step listed before and now with a different state. A step that came or went
    // is not animated, nor is a rule, whose name is in neither map; on the first run shownDone_ is
    // empty, so nothing is.
    const auto turned = [&](const QString &name) {
        return shownDone_.contains(name) && done.contains(name)
            && shownDone_.value(name) != done.value(name);
    };

    // Rows are made anew; a button of the old ones may be the sender of what led here.
    for (const QPointer<QWidget> &row : std::as_const(rowWidgets_)) {
        if (!row)
            continue;
        if (turned(row->objectName()))
            TLTransition::fadeAway(row, 0, TLMotion::quick());
        rows_->removeWidget(row);
        row->hide();
        // Leaves the card's children at once, while deletion waits for the event loop. Otherwise
        // stepButton could find the old row, which has the same name as its successor.
        row->setParent(nullptr);
        row->deleteLater();
    }
    rowWidgets_.clear();
    // Each step adds two widgets, a rule and its row, and both go into rowWidgets_ so that the
    // next run removes them together.
    for (const OnboardingStep &step : steps()) {
        auto *rule = new TLRule(Qt::Horizontal, nullptr, TL::fillSubtle);
        rows_->addWidget(rule);
        rowWidgets_.append(rule);

        auto *mark = new TLSymbolView(step.done ? "checkmark.circle"_sym.filled() : "circle"_sym,
            style.markSize, step.done ? TL::success : TL::strokeMuted);
        mark->setObjectName(step.done ? QStringLiteral("doneMark") : QStringLiteral("openMark"));
        // The mark is the step's state; it is read as words.
        TLAccessible::setRole(mark, QAccessible::StaticText);
        mark->setAccessibleName(step.done ? HelpText::tr("Done") : HelpText::tr("Not done yet"));
        auto *texts = new QWidget;
        texts->setLayout(stepTexts(step));
        // Stays null for a done step, which gives its texts the row's full width.
        QWidget *buttons = nullptr;
        if (!step.done) {
            buttons = new QWidget;
            buttons->setLayout(stepButtons(step));
        }
        auto *row = new ChecklistStepRow(mark, texts, buttons);
        // rows_ is nested in the panel's column, so its parent widget is the panel.
        row->setParent(rows_->parentWidget());
        row->setObjectName(QStringLiteral("step-") + rawValue(step.id));
        rows_->addWidget(row);
        rowWidgets_.append(row);
        // Still compares with the state before this run, which is why shownDone_ is replaced only
        // after the loop.
        if (turned(row->objectName()))
            TLTransition::riseIn(row, 0, TLMotion::quick());
    }
    shownDone_ = done;
    // The new rows can need another height, so the layout around the card is told to ask again.
    updateGeometry();
}

// Returns a layout without an owner: the caller sets it on a widget, which then owns it and its
// labels. A done step keeps just its title, struck through, so its row is shorter than an open
// one.
QLayout *GetStartedCard::stepTexts(const OnboardingStep &step)
{
    const HelpStyle::Checklist &style = HelpStyle::checklist;
    auto *texts = new QVBoxLayout;
    texts->setSpacing(style.titlesSpacing);
    TLScaledFont titleFont = TLFont::font(style.stepTitleSize, QFont::DemiBold);
    titleFont.setStrikeOut(step.done);
    auto *title
        = new TLLabel(step.title, titleFont, step.done ? TL::textTertiary : TL::textPrimary);
    title->setObjectName(QStringLiteral("stepTitle"));
    title->setWordWrap(true);
    texts->addWidget(title);
    if (!step.done) {
        auto *detail
            = new TLLabel(step.detail, TLFont::font(style.stepDetailSize), TL::textSecondary);
        detail->setObjectName(QStringLiteral("stepDetail"));
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    return texts;
}

QLayout *GetStartedCard::stepButtons(const OnboardingStep &step)
{
    const HelpStyle::Checklist &style = HelpStyle::checklist;
    // At a large text size "Skip" and the action can be wider together than a narrow column.
    auto *buttons = new TLFlowLayout(nullptr, style.buttonSpacing);
    buttons->setCentersRows(true);
    // Copied for the click handlers, which run long after `step`, an element of sync's temporary
    // list, is gone.
    const OnboardingStepID id = step.id;
    if (id == OnboardingStepID::Teammate || id == OnboardingStepID::Notifications) {
        auto *skipButton = new TLButton(HelpText::tr("Skip"), {TLButtonStyle::Kind::ghost});
        skipButton->setObjectName(QStringLiteral("skipStep"));
        // Two steps offer "Skip": each says which step it skips.
        skipButton->setAccessibleDescription(step.title);
        connect(skipButton, &QAbstractButton::clicked, this, [this, id] { skip(id); });
        buttons->addWidget(skipButton);
    }
    // The step being worked on shows the waiting words. This is settled as the button is made, so
    // a change of working_ has to pass through sync to be seen.
    auto *action = new TLButton(working_ == id ? HelpText::tr("Working\u2026") : step.action,
        {TLButtonStyle::Kind::primary});
    action->setObjectName(QStringLiteral("stepAction"));
    // "Open notification settings" alone is wider than the inbox's detail at the largest text.
    action->setWrapsTitle(true);
    // One action at a time from one card; "Skip" and "Hide" stay usable.
    action->setEnabled(!working_);
    connect(action, &QAbstractButton::clicked, this, [this, id] { act(id); });
    buttons->addWidget(action);
    return buttons;
}

// Looks the button up among the rows standing now, which is how code that has waited gets a live
// one. Null when the step is no longer listed, or is done and so has no buttons.
QAbstractButton *GetStartedCard::stepButton(OnboardingStepID id, const QString &name) const
{
    const QWidget *row = findChild<QWidget *>(QStringLiteral("step-") + rawValue(id));
    return row ? row->findChild<QAbstractButton *>(name) : nullptr;
}

// Writes the choice to the workspace's memory; the card does not hide itself here.
void GetStartedCard::hideChecklist()
{
    if (std::optional<OnboardingMemory> remembered = memory())
        remembered->setHidden(true);
    sync();
}

void GetStartedCard::skip(OnboardingStepID id)
{
    // The skip is written before sync, whose call of steps() reads the skipped set again.
    if (std::optional<OnboardingMemory> remembered = memory())
        remembered->skip(id);
    sync();
}

void GetStartedCard::setWorking(std::optional<OnboardingStepID> working)
{
    // An unchanged value must not rebuild the rows. It also makes clearing twice harmless, which
    // happens when a coroutine and its completion handler both do it.
    if (working_ == working)
        return;
    working_ = working;
    sync();
}

// Steps done elsewhere in the app just navigate and leave working_ alone; the time zone and the
// notifications are handled from the card and mark it while they run.
void GetStartedCard::act(OnboardingStepID id)
{
    if (working_ || !store_)
        return;
    switch (id) {
    case OnboardingStepID::Channel:
        router_.goToSettings(SettingsPage::email);
        return;
    case OnboardingStepID::Articles:
        router_.goTo(Section::knowledge);
        return;
    case OnboardingStepID::Approve:
        // The approvals route without a workspace.
        router_.open(Route::approvals());
        return;
    case OnboardingStepID::Teammate:
        router_.goToSettings(SettingsPage::team);
        return;
    case OnboardingStepID::Timezone:
        // Rebuilds the rows while the pressed button is still sending its click, which works
        // because sync defers the deletion of the old ones.
        setWorking(OnboardingStepID::Timezone);
        // Detached with the store, so the write goes on if the card is closed. The handler clears
        // the working step as the coroutine's last line does, since that line is not reached when
        // the store's call throws.
        async::detach(store_)(useLocalTimezone(QPointer<GetStartedCard>(this), store_),
            "checklist time zone", [card = QPointer<GetStartedCard>(this)] {
                if (card)
                    card->setWorking(std::nullopt);
            });
        return;
    case OnboardingStepID::Notifications:
        async::detach(store_)(askForNotifications(QPointer<GetStartedCard>(this), store_, hooks_),
            "checklist notifications", [card = QPointer<GetStartedCard>(this)] {
                if (card)
                    card->setWorking(std::nullopt);
            });
        return;
    }
}

QCoro::Task<> GetStartedCard::useLocalTimezone(
    QPointer<GetStartedCard> card, QPointer<OnboardingStore> store)
{
    if (store) {
        QCoro::Task<> using_ = store->useLocalTimezone();
        co_await std::move(using_);
    }
    // The card may have been destroyed during the wait, so its pointer is tested afresh.
    if (card)
        card->setWorking(std::nullopt);
}

// Reads the status first: a blocked one leads to the settings, any other to the request and then
// to polling for the person's answer. `hooks` is a copy held in the coroutine's frame, so its
// functions stay callable after the card is gone.
QCoro::Task<> GetStartedCard::askForNotifications(
    QPointer<GetStartedCard> card, QPointer<OnboardingStore> store, ChecklistHooks hooks)
{
    QCoro::Task<NotificationStatus> asking = hooks.status();
    NotificationStatus status = co_await std::move(asking);
    // Blocked: only the notification server's settings can change that. A desktop without a
    // program for them is told in place, at the step's button.
    if (status.blocked()) {
        QCoro::Task<bool> opening = hooks.openSettings();
        const bool opened = co_await std::move(opening);
        if (!opened && card) {
            // Asked for after the wait, not before: a sync meanwhile would have replaced the
            // button. If the step has lost its button, nothing is said.
            if (QAbstractButton *button
                = card->stepButton(OnboardingStepID::Notifications, QStringLiteral("stepAction")))
                TLDesktop::say(noNotificationSettingsText(), button);
        }
        co_return;
    }
    // Set only past the blocked case, so opening the settings never shows the step as being worked
    // on.
    if (card)
        card->setWorking(OnboardingStepID::Notifications);
    if (AppDelegate::shared())
        hooks.requestPermission();
    // Waits before each read and stops at the first decided status, so an unanswered request ends
    // after pollCount intervals instead of holding the card's actions for good.
    for (int read = 0; read < hooks.pollCount; ++read) {
        co_await QCoro::sleepFor(hooks.pollInterval);
        QCoro::Task<NotificationStatus> polling = hooks.status();
        status = co_await std::move(polling);
        if (!status.undetermined())
            break;
    }
    // Reads once more whether the polling found an answer or ran out, and this last status is the
    // one stored. With a pollCount of 3 and an answer at the second poll, the status is read four
    // times: once at the start, twice while polling and once here.
    QCoro::Task<NotificationStatus> reading = hooks.status();
    status = co_await std::move(reading);
    // The store is told even if the card has gone, since the answer concerns more than this
    // widget.
    if (store)
        store->setNotifications(status.on(), status.blocked());
    if (card)
        card->setWorking(std::nullopt);
}

void GetStartedCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a window restored after being
    // minimized, and is no reason to read the facts again.
    if (event->spontaneous() || !store_)
        return;
    // Shown for facts just read (the window's start-up, a workspace switch), the card reads
    // nothing more; shown again later, it reads what may have changed since.
    if (store_->takeFresh())
        return;
    // Started with the card itself, unlike the detached work in act, though the coroutine touches
    // just the store and the hooks.
    tl::launch(this)(loadFacts(store_, hooks_), "checklist load");
}

QCoro::Task<> GetStartedCard::loadFacts(QPointer<OnboardingStore> store, ChecklistHooks hooks)
{
    // The status comes first because the store's load takes it along with the facts it reads.
    QCoro::Task<NotificationStatus> asking = hooks.status();
    const NotificationStatus status = co_await std::move(asking);
    if (!store)
        co_return;
    QCoro::Task<> loading = store->load(status.on(), status.blocked());
    co_await std::move(loading);
    // What the card read it has shown: the next card shown reads again.
    if (store)
        store->takeFresh();
}

void GetStartedCard::applicationStateChanged(Qt::ApplicationState state)
{
    // A card out of sight skips this; showEvent covers it when it is shown again.
    if (state != Qt::ApplicationActive || !isVisible() || !store_)
        return;
    // A permission changed in the desktop's settings: the store outlives the card.
    async::detach(store_)(refreshNotifications(store_, hooks_), "checklist activation");
}

// Reads the notification status alone, not the other facts, and needs no card: what changes
// reaches the rows through the store's changed signal.
QCoro::Task<> GetStartedCard::refreshNotifications(
    QPointer<OnboardingStore> store, ChecklistHooks hooks)
{
    QCoro::Task<NotificationStatus> asking = hooks.status();
    const NotificationStatus status = co_await std::move(asking);
    if (store)
        store->setNotifications(status.on(), status.blocked());
}

} // namespace tolvane
