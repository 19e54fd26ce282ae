#pragma once

// The "Results" card of a survey's page: the response count, the net promoter score and the
// average as figure tiles, the spread of answers as bars, and the latest comments in quotation
// marks as plain text; or only "No responses yet" while nobody answered (or the results are not
// there yet); or, when reading them failed, that they could not be read, with a button that tries
// again. Made from values; loads and changes nothing itself.

#include "core/board/survey_results.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

namespace tolvane {

class ReportCard;
class StatGrid;

class SurveyResultsCard : public QWidget {
    Q_OBJECT
public:
    // The spread of answers: one row per label, a bar filled to its count over the largest
    // count (at least 1), and the count. Nested: the application's root already has a
    // `Distribution`.
    class Distribution : public QWidget {
    public:
        explicit Distribution(const QList<SurveyResults::Entry> &rows, QWidget *parent = nullptr);

        const QList<SurveyResults::Entry> &rows() const { return rows_; }
        qint64 scale() const { return scale_; }
        QSize sizeHint() const override;
        QSize minimumSizeHint() const override;

    protected:
        void paintEvent(QPaintEvent *event) override;

    private:
        int rowHeight() const;

        QList<SurveyResults::Entry> rows_;
        qint64 scale_;
    };

    // `unread`: reading the results failed; `retry` reads them again.
    SurveyResultsCard(const QString &type, const std::optional<SurveyResults> &results,
        bool unread = false, std::function<void()> retry = {}, QWidget *parent = nullptr);

    // Null where the card does not show them.
    StatGrid *tiles() const { return tiles_; }
    Distribution *distribution() const { return distribution_; }
    QWidget *comments() const { return comments_; }
    QWidget *emptyText() const { return empty_; }
    QWidget *unreadText() const { return unread_; }
    QWidget *retryButton() const { return retry_; }

private:
    StatGrid *tiles_ = nullptr;
    Distribution *distribution_ = nullptr;
    QWidget *comments_ = nullptr;
    QWidget *empty_ = nullptr;
    QWidget *unread_ = nullptr;
    QWidget *retry_ = nullptr;
};

} // namespace tolvane
