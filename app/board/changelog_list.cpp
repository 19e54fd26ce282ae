#include "app/board/changelog_list.h"

#include "app/board/changelog_editor.h"
#include "app/board/changelog_rules.h"
#include "app/board/changelog_style.h"
#include "app/board/grow_kit.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/error_banner.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/marks.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/texts.h"
#include "app/shell/app_router.h"
#include "core/markdown/markdown_block.h"
#include "core/stores/grow_store.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QShortcut>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

QString listText(const char *english)
{
    return appText("ChangelogList", english);
}

} // namespace

// --- Row ------------------------------------------------------------------------------------

ChangelogRowView::ChangelogRowView(const ChangelogRow &entry, bool isSelected, QWidget *parent)
    : QAbstractButton(parent), id_(entry.id.value), selected_(isSelected)
{
    const ChangelogStyle::Row &style = ChangelogStyle::row;
    setObjectName(QStringLiteral("changelogRow-") + entry.id.value);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(entry.title);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style.horizontalPadding, style.insets + style.verticalPadding,
        style.horizontalPadding, style.insets + style.verticalPadding);
    column->setSpacing(style.lineSpacing);
    auto *first = new QHBoxLayout;
    first->setSpacing(style.titleSpacing);
    title_ = new ClampedText(entry.title,
        TLFont::font(style.titleSize, isSelected ? QFont::DemiBold : QFont::Normal), 1, this);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setObjectName(QStringLiteral("entryTitle"));
    first->addWidget(title_, 1);
    if (!ChangelogRules::isPublished(entry.status)) {
        pill_ = StatusPill::draft(this);
        pill_->setObjectName(QStringLiteral("draftPill"));
        pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
        first->addWidget(pill_, 0, Qt::AlignVCenter);
    }
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(style.detailSpacing);
    time_ = new TLLabel(
        ChangelogRules::rowTime(entry, QDateTime::currentDateTimeUtc(), FormatEnv::current()),
        TLFont::mono(style.timeSize), TL::textTertiary, this);
    time_->setObjectName(QStringLiteral("entryTime"));
    time_->setAttribute(Qt::WA_TransparentForMouseEvents);
    second->addWidget(time_);
    auto *preview = new ClampedText(
        MarkdownBlock::plainPreview(entry.bodyPreview), TLFont::font(style.previewSize), 1, this);
    preview->setColor(TL::textTertiary);
    preview->setObjectName(QStringLiteral("entryPreview"));
    preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    second->addWidget(preview, 1);
    column->addLayout(second);
}

void ChangelogRowView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    title_->setFont(
        TLFont::font(ChangelogStyle::row.titleSize, selected ? QFont::DemiBold : QFont::Normal));
    update();
}

void ChangelogRowView::keyPressEvent(QKeyEvent *event)
{
    if (const int step = TLKeyboard::listStep(event)) {
        emit stepRequested(step);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ChangelogRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = ChangelogStyle::row.insets / 2.0;
    const QRectF box = QRectF(rect()).adjusted(0, inset, 0, -inset);
    if (selected_) {
        painter.setPen(QPen(TL::selectionStroke.resolve(this), 1));
        painter.setBrush(TL::selectionFill.resolve(this));
        painter.drawPath(tlRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), TLRadius::r8));
    }
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, box, TLRadius::r8, this);
}

// --- List -----------------------------------------------------------------------------------

ChangelogList::ChangelogList(GrowStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(&store), router_(router)
{
    setObjectName(QStringLiteral("changelogList"));
    setWindowTitle(listText(QT_TRANSLATE_NOOP("ChangelogList", "Changelog")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The header holds the section's own action, as the inbox's does.
    const ChangelogStyle::Header &headerStyle = ChangelogStyle::header;
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(
        headerStyle.padding, headerStyle.padding, headerStyle.padding, headerStyle.padding);
    headerRow->setSpacing(headerStyle.spacing);
    headerRow->addWidget(
        new TLLabel(listText(QT_TRANSLATE_NOOP("ChangelogList", "Changelog")),
            TLFont::font(headerStyle.titleSize, QFont::DemiBold), TL::textPrimary, header),
        1);
    auto *newEntry = new TLButton(listText(QT_TRANSLATE_NOOP("ChangelogList", "New entry")),
        {TLButtonStyle::Kind::ghost}, header);
    newEntry->setObjectName(QStringLiteral("newEntryButton"));
    newEntry->setSymbol("square.and.pencil"_sym);
    connect(newEntry, &QAbstractButton::clicked, this, &ChangelogList::createEntry);
    headerRow->addWidget(newEntry, 0, Qt::AlignVCenter);
    outer->addWidget(header);

    auto *banner = new GrowErrorBanner(store, this);
    banner->setObjectName(QStringLiteral("changelogError"));
    outer->addWidget(banner);

    pages_ = new QStackedWidget(this);
    listPage_ = new QWidget;
    listPage_->setObjectName(QStringLiteral("changelogRows"));
    listColumn_ = new QVBoxLayout(listPage_);
    const int padding = ChangelogStyle::list.padding;
    listColumn_->setContentsMargins(padding, 0, padding, padding);
    listColumn_->setSpacing(0);
    auto *scroll = new TLScroll(listPage_);
    scroll->setObjectName(QStringLiteral("changelogScroll"));
    pages_->addWidget(scroll);
    emptyHolder_ = new QWidget;
    emptyHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    new QVBoxLayout(emptyHolder_);
    emptyHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(emptyHolder_);
    outer->addWidget(pages_, 1);

    auto *refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, &ChangelogList::refresh);

    connect(&store, &GrowStore::changelogChanged, this, &ChangelogList::rebuild);
    connect(&store, &GrowStore::loadedChanged, this, &ChangelogList::rebuild);
    connect(&router, &AppRouter::changelogIdChanged, this, &ChangelogList::syncSelection);
    rebuild();
}

void ChangelogList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void ChangelogList::refresh()
{
    if (store_)
        tl::launch(this, store_->refresh(GrowStore::Key::changelog), "changelog load");
}

void ChangelogList::rebuild()
{
    if (!store_)
        return;
    std::optional<QString> focused;
    for (ChangelogRowView *row : std::as_const(rows_)) {
        if (row->hasFocus())
            focused = row->entryId();
    }
    while (QLayoutItem *item = listColumn_->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    rows_.clear();
    sections_.clear();

    const ChangelogStyle::List &style = ChangelogStyle::list;
    const std::optional<QString> open = router_.changelogId();
    const QList<ChangelogStats::MonthGroup> groups
        = ChangelogStats::grouped(store_->changelog(), QCalendar(), FormatEnv::current().zone);
    ChangelogRowView *refocus = nullptr;
    for (const ChangelogStats::MonthGroup &group : groups) {
        listColumn_->addSpacing(style.groupSpacing);
        const QString title = ChangelogRules::groupTitle(group.month, QLocale());
        auto *eyebrow = new Eyebrow(title, TL::textTertiary, listPage_);
        eyebrow->setObjectName(QStringLiteral("sectionHeader"));
        eyebrow->setContentsMargins(ChangelogStyle::row.horizontalPadding, 0, 0, 0);
        listColumn_->addWidget(eyebrow);
        listColumn_->addSpacing(style.eyebrowBottom);
        sections_.append(title);
        for (const ChangelogRow &entry : group.rows) {
            auto *row = new ChangelogRowView(entry, open == entry.id.value, listPage_);
            const QString id = entry.id.value;
            connect(
                row, &QAbstractButton::clicked, this, [this, id] { router_.setChangelogId(id); });
            connect(row, &ChangelogRowView::stepRequested, this, [this, row](int step) {
                const qsizetype next = rows_.indexOf(row) + step;
                if (next >= 0 && next < rows_.size())
                    rows_.at(next)->setFocus(Qt::TabFocusReason);
            });
            listColumn_->addWidget(row);
            listColumn_->addSpacing(style.rowSpacing);
            rows_.append(row);
            if (focused == id)
                refocus = row;
        }
    }
    listColumn_->addStretch(1);
    if (refocus)
        refocus->setFocus();

    delete empty_;
    empty_ = nullptr;
    if (store_->changelog().isEmpty() && store_->isLoaded(GrowStore::Key::changelog)) {
        EmptyState state;
        state.prompt = listText(QT_TRANSLATE_NOOP("ChangelogList", "no entries"));
        state.title = listText(QT_TRANSLATE_NOOP("ChangelogList", "Nothing announced yet"));
        state.message = listText(QT_TRANSLATE_NOOP("ChangelogList",
            "Tell customers what shipped. Published entries appear on your board and in the "
            "widget."));
        state.actionTitle = listText(QT_TRANSLATE_NOOP("ChangelogList", "New entry"));
        state.action = [this] { createEntry(); };
        empty_ = new EmptyStateView(state, new SymbolTile("sparkles"_sym, TL::textSecondary));
        empty_->setObjectName(QStringLiteral("changelogEmpty"));
        emptyHolder_->layout()->addWidget(empty_);
        pages_->setCurrentWidget(emptyHolder_);
    } else {
        pages_->setCurrentIndex(0);
    }
}

void ChangelogList::syncSelection()
{
    const std::optional<QString> open = router_.changelogId();
    for (ChangelogRowView *row : std::as_const(rows_))
        row->setSelected(open == row->entryId());
}

void ChangelogList::createEntry()
{
    if (editor_) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    if (!store_)
        return;
    // The sheet belongs to the window: a rebuild of the window's content leaves it open.
    auto *editor = new ChangelogEditor(*store_, router_, std::nullopt, {}, window());
    editor_ = editor;
    editor->open();
}

} // namespace tolvane
