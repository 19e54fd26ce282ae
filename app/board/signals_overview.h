#pragma once

// What the Signals section's detail column shows while no group is selected: the section's
// intro, the "Collect errors" switch for a member the service lets change it, the groups'
// figures and how signals work. It reads the board store, drawn again whenever the signals
// change; it loads nothing itself except after switching collection.

#include "app/board/board_kit.h"
#include "app/design/switch.h"

#include <QtCore/QPointer>

namespace tolvane {

class GrowStore;
class StatGrid;
class TLLabel;

// An on/off switch that shows a value held elsewhere: a press only asks for the other position
// (`flipRequested`); the switch moves when its owner sets the value that came back.
class CollectSwitch : public TLSwitch {
    Q_OBJECT
public:
    explicit CollectSwitch(QWidget *parent = nullptr);

signals:
    void flipRequested(bool on);

protected:
    void nextCheckState() override;
};

class SignalsOverview : public GrowPage {
    Q_OBJECT
public:
    explicit SignalsOverview(GrowStore &store, QWidget *parent = nullptr);

    // Null while the store holds no signals record.
    CollectSwitch *collectSwitch() const { return switch_; }
    TLLabel *stateLine() const { return state_; }
    StatGrid *figures() const { return figures_; }

    // The switch's write: turns collection on or off on the service, then loads the signals
    // again; a refusal shows in the board's error banner and the switch stays where it was.
    void setCollecting(bool on);

private:
    void rebuild();

    QPointer<GrowStore> store_;
    CollectSwitch *switch_ = nullptr;
    TLLabel *state_ = nullptr;
    StatGrid *figures_ = nullptr;
};

} // namespace tolvane
