#pragma once

// The Roadmap section: the list column (`RoadmapList`: ideas grouped by status, one
// `RoadmapRow` each, the selection in the router's `roadmapId`) and the detail column
// (`RoadmapDetail`: the selected idea's page, or the overview while nothing valid is selected).
// Both read the board store whenever it changes; the list loads the roadmap each time it comes
// on screen.

#include "app/board/record_page.h"
#include "app/board/section_list.h"
#include "client/board/roadmap.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace tolvane {

class AppRouter;
class ClampedText;
class GrowStore;
class RoadmapIssuePage;
class RoadmapOverview;
class TLLabel;

// One idea: its type's symbol, title (semibold while selected), votes; then "Private" for a
// private idea, its version and a one-line excerpt of its body.
class RoadmapRow : public BoardRow {
    Q_OBJECT
public:
    RoadmapRow(const RoadmapIssue &issue, bool isSelected, QWidget *parent = nullptr);

    const RoadmapIssue &issue() const { return issue_; }
    void setSelected(bool selected) override;
    TLLabel *titleLabel() const { return title_; }
    TLLabel *votesLabel() const { return votes_; }
    // The second line's parts as shown, in order.
    QStringList secondLine() const;
    bool isBug() const;

private:
    RoadmapIssue issue_;
    TLLabel *title_;
    TLLabel *votes_;
    QList<TLLabel *> second_;
};

class RoadmapList : public SectionList {
    Q_OBJECT
public:
    RoadmapList(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    QList<RoadmapRow *> roadmapRows() const { return rowsAs<RoadmapRow>(); }

private:
    void rebuild() override;
};

class RoadmapDetail : public RecordDetail {
    Q_OBJECT
public:
    RoadmapDetail(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    // The one shown; the other is null.
    RoadmapIssuePage *page() const;
    RoadmapOverview *overview() const;

private:
    void sync();

    QPointer<RoadmapIssuePage> page_;
    QPointer<RoadmapOverview> overview_;
};

} // namespace tolvane
