#pragma once

// The Changelog section's list column: the board store's changelog entries, drafts first, then
// the published ones by calendar month, newest first; "New entry" in the list's own header; the
// board's error banner on top. Choosing a row writes the router's `changelogId`; the detail
// column follows it. The list owns no data and reloads the changelog each time it is shown.

#include "app/board/section_list.h"
#include "client/board/roadmap.h"

namespace tolvane {

class AppRouter;
class ClampedText;
class GrowStore;
class TLLabel;

// One entry: its title (semibold while selected) with a "Draft" pill unless published; under it
// the age of its date and the start of its body as plain text.
class ChangelogRowView : public BoardRow {
    Q_OBJECT
public:
    ChangelogRowView(const ChangelogRow &entry, bool isSelected, QWidget *parent = nullptr);

    const QString &entryId() const { return key(); }
    void setSelected(bool selected) override;
    bool hasDraftPill() const { return pill_ != nullptr; }
    TLLabel *timeText() const { return time_; }
    ClampedText *titleText() const { return title_; }

private:
    ClampedText *title_;
    QWidget *pill_ = nullptr;
    TLLabel *time_;
};

class ChangelogList : public SectionList {
    Q_OBJECT
public:
    ChangelogList(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    // The section headers shown, in order.
    QStringList sectionTitles() const { return sectionHeadings(); }
    QList<ChangelogRowView *> entryRows() const { return rowsAs<ChangelogRowView>(); }
    // Null while the list has rows or before the first load ended.
    EmptyStateView *emptyOverlay() const { return emptyState(); }
    // The new-entry sheet while it is open.
    QWidget *editorSheet() const { return sheet(); }

    void createEntry();

private:
    void rebuild() override;
};

} // namespace tolvane
