#pragma once

// One report's page, drawn from its presentation: `ReportBody` stacks the free-plan banner, the
// title and period, the figures, the note that explains an empty result, one picture, the tables
// and the meanings of the figures; a presentation with neither figures nor tables is an empty
// state instead. The same body, printable, is the PDF's page: no banner, no help button, the
// meanings written out. Its companions: `ReportSkeleton` while a report runs, the design's
// `UpgradeCard` when the plan refuses it, `MoreFigures` for figures beyond the first three and
// `ReportHelpLink`, which opens a help article. None of them keeps state of its own but the
// meanings' disclosure.

#include "core/reports/presentation.h"

#include "app/design/figures/figure_cards.h"
#include "app/reports/report_rules.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace tolvane {

class TLButton;

// Opens the help window on an article (none: no article in particular).
using HelpOpener = std::function<void(std::optional<QString> slug)>;

class ReportSkeleton : public QWidget {
    Q_OBJECT
public:
    explicit ReportSkeleton(QWidget *parent = nullptr);
};

// A grid of figure tiles, as many columns of at least 150 points as the width takes.
class MoreFigures : public QWidget {
    Q_OBJECT
public:
    explicit MoreFigures(const QList<Stat> &stats, QWidget *parent = nullptr);

    const QList<QWidget *> &tiles() const { return tiles_; }
    int columnsAt(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<QWidget *> tiles_;
};

class ReportHelpLink : public QWidget {
    Q_OBJECT
public:
    ReportHelpLink(const QString &slug, HelpOpener open, QWidget *parent = nullptr);

    TLButton *button() const { return button_; }

private:
    TLButton *button_;
};

class ReportBody : public QWidget {
    Q_OBJECT
public:
    ReportBody(const ReportPresentation &report, const QString &title, bool isFree, bool printable,
        HelpOpener openHelp = {}, QWidget *parent = nullptr);

    bool isPrintable() const { return printable_; }
    // Null when the block is left out.
    QWidget *emptyState() const { return empty_; }
    QWidget *planBanner() const { return banner_; }
    QWidget *header() const { return header_; }
    StatGrid *headline() const { return headline_; }
    MoreFigures *moreFigures() const { return more_; }
    QWidget *noteBox() const { return note_; }
    ReportHelpLink *helpLink() const { return helpLink_; }
    // The card of the report's picture.
    QWidget *picture() const { return picture_; }
    QList<QWidget *> tables() const { return tables_; }
    // The meanings' block; its lines, and on screen the disclosure's button.
    QWidget *meanings() const { return meanings_; }
    QList<QWidget *> meaningLines() const { return meaningLines_; }
    QAbstractButton *meaningsToggle() const { return toggle_; }
    bool meaningsExpanded() const;
    // Whether every block is in place: on screen the picture, the tables and the meanings come
    // one a turn of the event loop after the first blocks.
    bool isComplete() const { return complete_; }

signals:
    void completed();

private:
    void nextStage();
    void place(QWidget *block);
    void addHeader(const ReportPresentation &report, const QString &title);
    void addNote(const ReportPresentation &report, const HelpOpener &openHelp);
    void addPicture(const ReportPresentation &report);
    QWidget *addBars(const QList<HBar> &bars);
    void addTable(const ReportPresentation &report, qsizetype index);
    void addMeanings(const ReportPresentation &report);

    bool printable_;
    bool complete_ = false;
    // What the later blocks are made from, until they are.
    std::shared_ptr<const ReportPresentation> report_;
    QList<std::function<void()>> stages_;
    QTimer *stageTimer_ = nullptr; // on screen: the next block's turn
    QVBoxLayout *column_;
    QWidget *empty_ = nullptr;
    QWidget *banner_ = nullptr;
    QWidget *header_ = nullptr;
    StatGrid *headline_ = nullptr;
    MoreFigures *more_ = nullptr;
    QWidget *note_ = nullptr;
    ReportHelpLink *helpLink_ = nullptr;
    QWidget *picture_ = nullptr;
    QList<QWidget *> tables_;
    QWidget *meanings_ = nullptr;
    QWidget *meaningsContent_ = nullptr;
    QList<QWidget *> meaningLines_;
    QAbstractButton *toggle_ = nullptr;
};

} // namespace tolvane
