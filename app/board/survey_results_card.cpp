/*
 * Draws a survey's results from values passed in once, at construction. The constructor picks one
 * of three forms: a failed read with a retry button, a line saying that nobody has answered, or
 * the figures with optional bars and comments. Pointers to the parts that were not made stay null,
 * which is how a caller can tell the forms apart. The bars are painted by the nested widget, whose
 * size and painting both rest on `rowHeight` and must be changed together.
 */
#include "app/board/survey_results_card.h"

#include "app/board/board_text.h"
#include "app/board/board_vocabulary.h"
#include "app/board/survey_rules.h"
#include "app/board/survey_style.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/figures/figure_cards.h"
#include "app/design/font.h"
#include "app/design/label.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

// Keeps its own copy of the rows and works out the scale once, so neither changes afterwards. The
// height is fixed to the size hint, which holds the rows exactly.
SurveyResultsCard::Distribution::Distribution(
    const QList<SurveyResults::Entry> &rows, QWidget *parent)
    : QWidget(parent), rows_(rows), scale_(SurveyRules::distributionScale(rows))
{
    setObjectName(QStringLiteral("distribution"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The labels and counts are painted, not child widgets, so a screen reader would find nothing
    // here. Two rows become a name such as "5: 12, 4: 3".
    QStringList spoken;
    for (const SurveyResults::Entry &row : rows_)
        spoken.append(row.label + QStringLiteral(": ") + QString::number(row.count));
    setAccessibleName(spoken.join(QStringLiteral(", ")));
}

// The taller of the label's font and the bar, so that neither is cut. It is measured on each call,
// and the size hint and the painting use the same value.
int SurveyResultsCard::Distribution::rowHeight() const
{
    const SurveyStyle::Results &style = SurveyStyle::results;
    return std::max(QFontMetrics(TLFont::mono(style.labelSize)).height(), style.barHeight);
}

QSize SurveyResultsCard::Distribution::sizeHint() const
{
    const SurveyStyle::Results &style = SurveyStyle::results;
    const int n = int(rows_.size());
    // Gaps lie only between rows: 3 rows of 14 with a spacing of 6 need 3 * 14 + 2 * 6 = 54.
    // Without the case for no rows the formula would give a negative height.
    const int height = n == 0 ? 0 : n * rowHeight() + (n - 1) * style.rowsSpacing;
    // A label column, a count column of the same width and at least as much again for the bar,
    // with two gaps between them.
    return {style.labelWidth * 3 + style.rowSpacing * 2, height};
}

QSize SurveyResultsCard::Distribution::minimumSizeHint() const
{
    return sizeHint();
}

// Paints each row from left to right as label, track, filled part and count. Colours are resolved
// against the widget on every paint.
void SurveyResultsCard::Distribution::paintEvent(QPaintEvent *)
{
    const SurveyStyle::Results &style = SurveyStyle::results;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TLScaledFont font = TLFont::mono(style.labelSize);
    painter.setFont(font);
    const int line = rowHeight();
    const qreal barLeft = style.labelWidth + style.rowSpacing;
    // What is left between the two text columns. At a width of 200, with labels of 40 and gaps of
    // 8, that is 200 - 96 = 104; a widget narrower than its columns gets 0, not a negative width.
    const qreal barWidth = std::max<qreal>(0, width() - 2 * (style.labelWidth + style.rowSpacing));
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const SurveyResults::Entry &row = rows_.at(i);
        const qreal top = i * (line + style.rowsSpacing);
        painter.setPen(TL::textSecondary.resolve(this));
        // The label is cut to its frame rather than spilling over the bar.
        const QString label
            = QFontMetrics(font).elidedText(row.label, Qt::ElideRight, style.labelWidth);
        painter.drawText(
            QRectF(0, top, style.labelWidth, line), Qt::AlignRight | Qt::AlignVCenter, label);
        // Centres the bar in its row: a row of 15 with a bar of 8 starts it 3.5 down. Dividing by
        // 2.0 keeps the half that integer division would drop.
        const QRectF track(
            barLeft, top + (line - style.barHeight) / 2.0, barWidth, style.barHeight);
        const qreal radius = style.barHeight / 2.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(TL::track.resolve(this));
        painter.drawPath(tlRoundedRect(track, radius));
        const qreal fraction = SurveyRules::barFraction(row.count, scale_);
        // A count of zero leaves the bare track.
        if (fraction > 0) {
            painter.setBrush(TL::accent.resolve(this));
            painter.drawPath(tlRoundedRect(
                QRectF(track.left(), track.top(), track.width() * fraction, track.height()),
                radius));
        }
        painter.setPen(TL::textPrimary.resolve(this));
        painter.drawText(QRectF(track.right() + style.rowSpacing, top, style.labelWidth, line),
            Qt::AlignLeft | Qt::AlignVCenter, QString::number(row.count));
    }
}

// Each form ends the constructor with its own return, so the order of the checks matters: a failed
// read is settled before the check for missing answers, which would otherwise claim that there are
// none.
SurveyResultsCard::SurveyResultsCard(const QString &type,
    const std::optional<SurveyResults> &results, bool unread, std::function<void()> retry,
    QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("surveyResults"));
    const SurveyStyle::Results &style = SurveyStyle::results;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new ReportCard(BoardText::tr("Results"), this);
    outer->addWidget(card);
    // A failed read says so: nobody having answered is another thing.
    if (unread && !results) {
        auto *text = new TLLabel(BoardText::tr("The results could not be read."),
            TLFont::font(style.emptySize), TL::textSecondary, card);
        text->setObjectName(QStringLiteral("resultsUnread"));
        text->setWordWrap(true);
        card->addContent(text);
        unread_ = text;
        auto *again = new TLButton(BoardText::tr("Try again"), {TLButtonStyle::Kind::secondary});
        again->setObjectName(QStringLiteral("retryResults"));
        // The callback is moved into the connection and may be empty, as it is by default; the
        // button then does nothing.
        connect(again, &QAbstractButton::clicked, this, [retry = std::move(retry)] {
            if (retry)
                retry();
        });
        auto *row = new QWidget(card);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        again->setParent(row);
        line->addWidget(again);
        line->addStretch(1);
        card->addContent(row);
        retry_ = again;
        return;
    }
    // Passing this check also guarantees that `results` holds a value, which the code below
    // dereferences without asking again.
    if (!SurveyRules::showsFigures(results)) {
        auto *empty = new TLLabel(
            BoardText::tr("No responses yet. Results appear here as customers answer."),
            TLFont::font(style.emptySize), TL::textTertiary, card);
        empty->setObjectName(QStringLiteral("noResponses"));
        empty->setWordWrap(true);
        card->addContent(empty);
        empty_ = empty;
        return;
    }
    tiles_ = new StatGrid(BoardVocabulary::surveyStats(*results, type), card);
    tiles_->setObjectName(QStringLiteral("resultTiles"));
    card->addContent(tiles_);
    // The bars and the comments are left out independently of each other when their lists are
    // empty; the tiles are made in either case.
    if (!results->distribution.isEmpty()) {
        distribution_ = new Distribution(results->distribution, card);
        card->addContent(distribution_);
    }
    if (!results->comments.isEmpty()) {
        auto *comments = new QWidget(card);
        comments->setObjectName(QStringLiteral("recentComments"));
        auto *column = new QVBoxLayout(comments);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(style.commentsSpacing);
        column->addWidget(new TLLabel(BoardText::tr("Recent comments"),
            TLFont::font(style.commentsTitleSize, QFont::DemiBold), TL::textSecondary, comments));
        for (const QString &comment : results->comments) {
            auto *text = new TLLabel(QStringLiteral("\u201C") + comment + QStringLiteral("\u201D"),
                TLFont::font(style.commentSize), TL::textBody, comments);
            text->setObjectName(QStringLiteral("comment"));
            text->setWordWrap(true);
            column->addWidget(text);
        }
        card->addContent(comments);
        comments_ = comments;
    }
}

} // namespace tolvane
