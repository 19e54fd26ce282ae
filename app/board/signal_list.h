#pragma once

// The Signals section: the list column (`SignalList`: the workspace's error groups in an "Open"
// and a "Dealt with" section, one `SignalRowView` each, the selection in the router's
// `signalId`) and the detail column (`SignalDetailPane`: the selected group's page, or the
// overview while nothing is selected). The list loads the signals each time it comes on screen;
// a reload never changes the selection.

#include "app/board/record_page.h"
#include "app/board/section_list.h"
#include "client/board/signals.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>

#include <functional>

namespace tolvane {

class AppRouter;
class ClampedText;
class GrowStore;
class SignalPage;
class SignalsOverview;
class TLLabel;

// One group: its title (semibold while selected, at most two lines) over "N times · N people ·
// when it was last seen".
class SignalRowView : public BoardRow {
    Q_OBJECT
public:
    SignalRowView(
        const SignalGroup &group, bool isSelected, const QDateTime &now, QWidget *parent = nullptr);

    const SignalGroup &group() const { return group_; }
    void setSelected(bool selected) override;
    ClampedText *titleText() const { return title_; }
    QString metaLine() const;

    // The second line: the count, the people and the age of the last sighting (empty when it
    // cannot be read), joined by " · ".
    static QString metaLine(const SignalGroup &group, const QDateTime &now);

private:
    SignalGroup group_;
    ClampedText *title_;
    TLLabel *meta_;
};

class SignalList : public SectionList {
    Q_OBJECT
public:
    SignalList(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    QList<SignalRowView *> signalRows() const { return rowsAs<SignalRowView>(); }
    // The clock the rows' ages are measured against; the system's by default.
    void setClock(std::function<QDateTime()> now);

private:
    void rebuild() override;

    std::function<QDateTime()> now_;
};

class SignalDetailPane : public RecordDetail {
    Q_OBJECT
public:
    SignalDetailPane(GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    // The one shown; the other is null.
    SignalPage *page() const;
    SignalsOverview *overview() const;

private:
    void sync();

    QPointer<SignalPage> page_;
    QPointer<SignalsOverview> overview_;
};

} // namespace tolvane
