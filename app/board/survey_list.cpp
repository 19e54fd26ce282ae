#include "app/board/survey_list.h"

#include "app/board/board_vocabulary.h"
#include "app/board/grow_kit.h"
#include "app/board/survey_editor.h"
#include "app/board/survey_rules.h"
#include "app/board/survey_style.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/error_banner.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/pane_states.h"
#include "app/design/scroll.h"
#include "app/design/texts.h"
#include "app/shell/app_router.h"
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
    return appText("SurveyList", english);
}

} // namespace

// --- Row ------------------------------------------------------------------------------------

SurveyRowView::SurveyRowView(const SurveyRow &survey, bool isSelected, QWidget *parent)
    : QAbstractButton(parent), id_(survey.id.value), selected_(isSelected)
{
    const SurveyStyle::Row &style = SurveyStyle::row;
    setObjectName(QStringLiteral("surveyRow-") + survey.id.value);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(survey.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style.horizontalPadding, style.insets + style.verticalPadding,
        style.horizontalPadding, style.insets + style.verticalPadding);
    column->setSpacing(style.lineSpacing);
    title_ = new ClampedText(survey.name,
        TLFont::font(style.titleSize, isSelected ? QFont::DemiBold : QFont::Normal), 1, this);
    title_->setObjectName(QStringLiteral("surveyName"));
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(title_);
    subtitle_ = new ClampedText(
        SurveyRules::rowSubtitle(survey), TLFont::font(style.detailSize), 1, this);
    subtitle_->setColor(TL::textTertiary);
    subtitle_->setObjectName(QStringLiteral("surveySubtitle"));
    subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(subtitle_);
}

void SurveyRowView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    title_->setFont(
        TLFont::font(SurveyStyle::row.titleSize, selected ? QFont::DemiBold : QFont::Normal));
    update();
}

void SurveyRowView::keyPressEvent(QKeyEvent *event)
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

void SurveyRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = SurveyStyle::row.insets / 2.0;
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

SurveyList::SurveyList(GrowStore &store, AppRouter &router, QWidget *parent)
    : QWidget(parent), store_(&store), router_(router)
{
    setObjectName(QStringLiteral("surveyList"));
    setWindowTitle(listText(QT_TRANSLATE_NOOP("SurveyList", "Surveys")));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    const SurveyStyle::Header &headerStyle = SurveyStyle::header;
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(
        headerStyle.padding, headerStyle.padding, headerStyle.padding, headerStyle.padding);
    headerRow->setSpacing(headerStyle.spacing);
    headerRow->addWidget(
        new TLLabel(listText(QT_TRANSLATE_NOOP("SurveyList", "Surveys")),
            TLFont::font(headerStyle.titleSize, QFont::DemiBold), TL::textPrimary, header),
        1);
    auto *newSurvey = new TLButton(listText(QT_TRANSLATE_NOOP("SurveyList", "New survey")),
        {TLButtonStyle::Kind::ghost}, header);
    newSurvey->setObjectName(QStringLiteral("newSurveyButton"));
    newSurvey->setSymbol("plus"_sym);
    connect(newSurvey, &QAbstractButton::clicked, this, &SurveyList::createSurvey);
    headerRow->addWidget(newSurvey, 0, Qt::AlignVCenter);
    outer->addWidget(header);

    auto *banner = new GrowErrorBanner(store, this);
    banner->setObjectName(QStringLiteral("surveysError"));
    outer->addWidget(banner);

    pages_ = new QStackedWidget(this);
    listPage_ = new QWidget;
    listPage_->setObjectName(QStringLiteral("surveyRows"));
    listColumn_ = new QVBoxLayout(listPage_);
    const int padding = SurveyStyle::list.padding;
    listColumn_->setContentsMargins(padding, 0, padding, padding);
    listColumn_->setSpacing(0);
    auto *scroll = new TLScroll(listPage_);
    scroll->setObjectName(QStringLiteral("surveyScroll"));
    pages_->addWidget(scroll);
    emptyHolder_ = new QWidget;
    emptyHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    new QVBoxLayout(emptyHolder_);
    emptyHolder_->layout()->setContentsMargins(0, 0, 0, 0);
    pages_->addWidget(emptyHolder_);
    outer->addWidget(pages_, 1);

    auto *refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, &SurveyList::refresh);

    connect(&store, &GrowStore::surveysChanged, this, &SurveyList::rebuild);
    connect(&store, &GrowStore::loadedChanged, this, &SurveyList::rebuild);
    connect(&router, &AppRouter::surveyIdChanged, this, &SurveyList::syncSelection);
    rebuild();
}

void SurveyList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        refresh();
}

void SurveyList::refresh()
{
    if (store_)
        tl::launch(this, store_->refresh(GrowStore::Key::surveys), "surveys load");
}

void SurveyList::rebuild()
{
    if (!store_)
        return;
    std::optional<QString> focused;
    for (SurveyRowView *row : std::as_const(rows_)) {
        if (row->hasFocus())
            focused = row->surveyId();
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

    const SurveyStyle::List &style = SurveyStyle::list;
    const std::optional<QString> open = router_.surveyId();
    SurveyRowView *refocus = nullptr;
    for (const QString &status :
        {QStringLiteral("active"), QStringLiteral("draft"), QStringLiteral("archived")}) {
        QList<SurveyRow> members;
        for (const SurveyRow &survey : store_->surveys()) {
            if (survey.status == status)
                members.append(survey);
        }
        if (members.isEmpty())
            continue;
        listColumn_->addSpacing(style.groupSpacing);
        const QString title = BoardVocabulary::surveyStatusTitle(status)
            + QStringLiteral(" \u00B7 ") + BoardVocabulary::count(members.size());
        auto *eyebrow = new Eyebrow(title, TL::textTertiary, listPage_);
        eyebrow->setObjectName(QStringLiteral("sectionHeader"));
        eyebrow->setContentsMargins(SurveyStyle::row.horizontalPadding, 0, 0, 0);
        listColumn_->addWidget(eyebrow);
        listColumn_->addSpacing(style.eyebrowBottom);
        sections_.append(title);
        for (const SurveyRow &survey : std::as_const(members)) {
            auto *row = new SurveyRowView(survey, open == survey.id.value, listPage_);
            const QString id = survey.id.value;
            connect(row, &QAbstractButton::clicked, this, [this, id] { router_.setSurveyId(id); });
            connect(row, &SurveyRowView::stepRequested, this, [this, row](int step) {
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
    // A survey of an unlisted status still counts as something held: no empty state.
    if (store_->surveys().isEmpty() && store_->isLoaded(GrowStore::Key::surveys)) {
        EmptyState state;
        state.prompt = listText(QT_TRANSLATE_NOOP("SurveyList", "no surveys"));
        state.title = listText(QT_TRANSLATE_NOOP("SurveyList", "No surveys yet"));
        state.message = listText(QT_TRANSLATE_NOOP("SurveyList",
            "Ask customers how it went: a rating after a conversation, or a longer form on its "
            "own page."));
        state.actionTitle = listText(QT_TRANSLATE_NOOP("SurveyList", "New survey"));
        state.action = [this] { createSurvey(); };
        empty_ = new EmptyStateView(state, new SymbolTile("list.clipboard"_sym, TL::textSecondary));
        empty_->setObjectName(QStringLiteral("surveysEmpty"));
        emptyHolder_->layout()->addWidget(empty_);
        pages_->setCurrentWidget(emptyHolder_);
    } else {
        pages_->setCurrentIndex(0);
    }
}

void SurveyList::syncSelection()
{
    const std::optional<QString> open = router_.surveyId();
    for (SurveyRowView *row : std::as_const(rows_))
        row->setSelected(open == row->surveyId());
}

void SurveyList::createSurvey()
{
    if (editor_) {
        editor_->raise();
        editor_->activateWindow();
        return;
    }
    if (!store_)
        return;
    auto *editor = new SurveyEditor(*store_, router_, std::nullopt, {}, window());
    editor_ = editor;
    editor->open();
}

} // namespace tolvane
