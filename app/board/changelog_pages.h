#pragma once

// The Changelog section's detail column. `ChangelogDetail` follows the router's `changelogId`:
// the overview without one, a fresh `ChangelogEntryPage` for each selected entry. The overview
// sums the store's changelog up (figures, entries per month, the public changelog's link); the
// entry page loads its entry and offers Edit, Publish or Unpublish, and Delete after a
// confirmation, through the board's page actions. Every failure goes to the board store's error.

#include "app/board/changelog_editor.h"
#include "app/board/changelog_rules.h"
#include "app/board/page_actions.h"
#include "app/design/confirm_dialog.h"
#include "client/board/roadmap.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QStackedWidget;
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

protected:
    void paintEvent(QPaintEvent *event) override;

private:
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

class ChangelogEntryPage : public QWidget, private PageActions::Handler {
    Q_OBJECT
public:
    ChangelogEntryPage(
        const AnyID &id, GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    const AnyID &id() const { return id_; }
    const std::optional<ChangelogFull> &entry() const { return entry_; }
    bool isShowingEntry() const;
    TLConfirmDialog *deleteConfirmation() const { return confirmation_; }
    ChangelogEditor *editorSheet() const { return editor_; }

    // A control of the page fired (tests and the buttons alike).
    void act(PageActions::Control control);

private:
    void raise(PageActions::Flag flag) override;
    void setText(const QString &) override { }
    void start(const PageActions::Operation &operation) override;
    void showEntry();
    void edit();
    void confirmDelete();

    static QCoro::Task<> load(
        QPointer<ChangelogEntryPage> self, QPointer<GrowStore> store, AnyID id);
    static QCoro::Task<> setPublished(
        QPointer<ChangelogEntryPage> self, QPointer<GrowStore> store, AnyID id, bool published);
    static QCoro::Task<> remove(QPointer<GrowStore> store, QPointer<AppRouter> router, AnyID id);

    AnyID id_;
    QPointer<GrowStore> store_;
    AppRouter &router_;
    std::optional<ChangelogFull> entry_;
    QStackedWidget *pages_;
    QWidget *pageHolder_;
    QPointer<TLConfirmDialog> confirmation_;
    QPointer<ChangelogEditor> editor_;
};

class ChangelogDetail : public QWidget {
    Q_OBJECT
public:
    ChangelogDetail(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    // Null while no entry is selected.
    ChangelogEntryPage *page() const { return page_; }
    ChangelogOverview *overview() const { return overview_; }

private:
    void sync();

    GrowStore &store_;
    AppRouter &router_;
    QVBoxLayout *column_;
    QPointer<QWidget> shown_;
    std::optional<QString> shownId_;
    bool shownOnce_ = false;
    QPointer<ChangelogEntryPage> page_;
    QPointer<ChangelogOverview> overview_;
};

} // namespace tolvane
