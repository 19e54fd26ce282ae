#pragma once

// The Changelog section's detail column. `ChangelogDetail` follows the router's `changelogId`:
// the overview without one, a fresh `ChangelogEntryPage` for each selected entry. The overview
// sums the store's changelog up (figures, entries per month, the public changelog's link); the
// entry page loads its entry and offers Edit, Publish or Unpublish, and Delete after a
// confirmation, through the board's page actions. Every failure goes to the board store's error.

#include "app/board/changelog_editor.h"
#include "app/board/changelog_rules.h"
#include "app/board/page_actions.h"
#include "app/board/record_page.h"
#include "client/board/roadmap.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace tolvane {

class AppRouter;
class GrowStore;
class StatGrid;

// Published entries per month, oldest on the left: the count over a bar whose height follows the
// busiest month, a stub for a month without entries, and the month's short name.
class MonthBars : public QWidget {
    Q_OBJECT
public:
    explicit MonthBars(const QList<ChangelogStats::MonthCount> &months, QWidget *parent = nullptr);

    const QList<ChangelogRules::Bar> &bars() const { return bars_; }
    // Where each month's name is drawn, in order.
    QList<QRectF> monthRects() const;
    // Where each month's count is drawn over its bar, in order.
    QList<QRectF> countRects() const;

    // Whether the names take two lines, every other one on the lower: where the columns are
    // narrower than a name (a large text size in a narrow column), so none runs into the next.
    bool isStaggered() const { return staggered_; }

    // Room for the names on two lines.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The width of each column at the widget's width.
    qreal columnWidth() const;
    qreal widestName() const;
    // Where the bars stand: above the month names.
    qreal barBottom() const;
    void syncStagger();

    int baseHeight_ = 0;
    bool staggered_ = false;

    QList<ChangelogRules::Bar> bars_;
};

class ChangelogOverview : public QWidget {
    Q_OBJECT
public:
    ChangelogOverview(GrowStore &store, QWidget *parent = nullptr);

    StatGrid *figures() const { return figures_; }
    MonthBars *monthBars() const { return bars_; }
    // Null without the board's settings.
    QWidget *publicLink() const { return link_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    static QCoro::Task<> loadBoardIfNeeded(QPointer<GrowStore> store);

    QPointer<GrowStore> store_;
    QVBoxLayout *column_;
    QWidget *content_ = nullptr;
    StatGrid *figures_ = nullptr;
    MonthBars *bars_ = nullptr;
    QWidget *link_ = nullptr;
};

class ChangelogEntryPage : public RecordPage {
    Q_OBJECT
public:
    ChangelogEntryPage(
        const AnyID &id, GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    const std::optional<ChangelogFull> &entry() const { return entry_; }
    bool isShowingEntry() const { return isShowingRecord(); }
    ChangelogEditor *editorSheet() const { return qobject_cast<ChangelogEditor *>(sheet()); }

private:
    QString status() const override;
    GrowSheet *makeEditor() override;
    TLConfirmDialog::Texts deleteTexts() const override;
    QString recordName() const override;
    void start(const PageActions::Operation &operation) override;
    void showEntry();

    static QCoro::Task<> load(
        QPointer<ChangelogEntryPage> self, QPointer<GrowStore> store, AnyID id);
    // `said` is spoken in `window` once the entry read again is shown.
    static QCoro::Task<> setPublished(QPointer<ChangelogEntryPage> self, QPointer<GrowStore> store,
        AnyID id, bool published, QPointer<QWidget> window, QString said);
    // `said` is spoken in `window` once the record is gone.
    static QCoro::Task<> remove(QPointer<GrowStore> store, QPointer<AppRouter> router, AnyID id,
        QPointer<QWidget> window, QString said);

    std::optional<ChangelogFull> entry_;
};

class ChangelogDetail : public RecordDetail {
    Q_OBJECT
public:
    ChangelogDetail(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    // Null while no entry is selected.
    ChangelogEntryPage *page() const { return page_; }
    ChangelogOverview *overview() const { return overview_; }

private:
    void sync();

    QPointer<ChangelogEntryPage> page_;
    QPointer<ChangelogOverview> overview_;
};

} // namespace tolvane
