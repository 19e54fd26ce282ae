#pragma once

// The Reports section's list: the reports the service offers the workspace, grouped under their
// sections, a lock on those the plan leaves out (they open all the same). Choosing a row writes
// the router's report; the list also gives the router the picked report's title and whether the
// workspace is on the free plan. A failed first load shows "Reports could not load" with
// "Try again"; a failed reload keeps the list shown.

#include "app/design/list_row.h"
#include "client/conversation/reports.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ClampedText;
class EmptyStateView;
class ReportsStore;

class ReportListRow : public TLListRow {
    Q_OBJECT
public:
    ReportListRow(const ReportDef &report, bool isSelected, QWidget *parent = nullptr);

    const QString &reportId() const { return key(); }
    bool isLocked() const { return lock_ != nullptr; }
    ClampedText *titleText() const { return title_; }

private:
    ClampedText *title_;
    QWidget *lock_ = nullptr;
};

class ReportsView : public QWidget {
    Q_OBJECT
public:
    ReportsView(ReportsStore &store, AppRouter &router, QWidget *parent = nullptr);

    // What the store holds; nothing once it is gone.
    std::optional<ReportsList> list() const;
    // The failure's text as the list shows it.
    std::optional<QString> error() const;
    // The group names shown, in order, and the rows.
    QStringList groupNames() const { return rowColumn_->headings(); }
    QList<ReportListRow *> rows() const { return rowColumn_->rowsAs<ReportListRow>(); }
    // The failed state; null unless shown.
    EmptyStateView *failure() const { return failure_; }
    bool isShowingProgress() const;

    // Loads the list again (on coming on screen, the refresh button and "Try again").
    void load();
    // F5: the same load.
    Q_INVOKABLE void refresh() { load(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void syncSelection();

    QPointer<ReportsStore> store_;
    AppRouter &router_;
    QStackedWidget *pages_;
    TLRowColumn *rowColumn_;
    QWidget *failureHolder_;
    EmptyStateView *failure_ = nullptr;
};

} // namespace tolvane
