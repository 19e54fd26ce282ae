#pragma once

// What the Roadmap section's detail column shows while no idea is selected: the section's intro,
// the ideas waiting in each status, how many are public and how many votes they drew, the link to
// the public board, the five most wanted open ideas and the four shipped last. It keeps nothing
// and loads nothing: it is drawn again from the board store whenever the roadmap or the board's
// configuration changes.

#include "app/board/board_kit.h"
#include "client/board/roadmap.h"

#include <QtCore/QPointer>

namespace tolvane {

class AppRouter;
class GrowStore;
class LinkRow;
class StatGrid;

class RoadmapOverview : public GrowPage {
    Q_OBJECT
public:
    RoadmapOverview(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    StatGrid *statusFigures() const { return statuses_; }
    StatGrid *boardFigures() const { return board_; }
    // Null while there is no board address to open.
    LinkRow *boardLink() const { return link_; }
    // The rows' titles and detail texts, as "title|detail".
    QStringList mostWanted() const { return wanted_; }
    QStringList recentlyShipped() const { return shipped_; }

    // Selects the idea: the list highlights it and the detail column opens its page.
    void open(const RoadmapIssue &issue);

    // The detail text of a shipped idea's row: "v" and its version, and the day it shipped.
    static QString shippedDetail(const RoadmapIssue &issue);

private:
    void rebuild();
    QWidget *ideaCard(const QString &eyebrow, const QList<RoadmapIssue> &ideas,
        const QString &emptyText, bool shippedCard, QStringList &shown);

    QPointer<GrowStore> store_;
    AppRouter &router_;
    StatGrid *statuses_ = nullptr;
    StatGrid *board_ = nullptr;
    LinkRow *link_ = nullptr;
    QStringList wanted_;
    QStringList shipped_;
};

} // namespace tolvane
