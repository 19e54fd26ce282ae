#pragma once

// The Changelog section's list column: the board store's changelog entries, drafts first, then
// the published ones by calendar month, newest first; "New entry" in the list's own header; the
// board's error banner on top. Choosing a row writes the router's `changelogId`; the detail
// column follows it. The list owns no data and reloads the changelog each time it is shown.

#include "client/board/roadmap.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QStackedWidget;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ClampedText;
class EmptyStateView;
class GrowStore;
class TLLabel;

// One entry: its title (semibold while selected) with a "Draft" pill unless published; under it
// the age of its date and the start of its body as plain text.
class ChangelogRowView : public QAbstractButton {
    Q_OBJECT
public:
    ChangelogRowView(const ChangelogRow &entry, bool isSelected, QWidget *parent = nullptr);

    const QString &entryId() const { return id_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool hasDraftPill() const { return pill_ != nullptr; }
    TLLabel *timeText() const { return time_; }
    ClampedText *titleText() const { return title_; }

signals:
    void stepRequested(int step);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString id_;
    bool selected_;
    ClampedText *title_;
    QWidget *pill_ = nullptr;
    TLLabel *time_;
};

class ChangelogList : public QWidget {
    Q_OBJECT
public:
    ChangelogList(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    // The section headers shown, in order.
    const QStringList &sectionTitles() const { return sections_; }
    const QList<ChangelogRowView *> &rows() const { return rows_; }
    // Null while the list has rows or before the first load ended.
    EmptyStateView *emptyOverlay() const { return empty_; }
    // The new-entry sheet while it is open.
    QWidget *editorSheet() const { return editor_; }

    void refresh();
    void createEntry();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void syncSelection();

    QPointer<GrowStore> store_;
    AppRouter &router_;
    QStackedWidget *pages_;
    QWidget *listPage_;
    QVBoxLayout *listColumn_;
    QWidget *emptyHolder_;
    EmptyStateView *empty_ = nullptr;
    QList<ChangelogRowView *> rows_;
    QStringList sections_;
    QPointer<QWidget> editor_;
};

} // namespace tolvane
