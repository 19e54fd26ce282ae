#pragma once

// The Crew section's page: the workspace's AI crew from its own `CrewStore`, made the first time
// the page comes on screen and reloaded each time it comes back. The screen state follows the
// one rule of `ScreenState::of`: a skeleton while the first load runs, "Crew is not switched on
// yet" when the service has no crew, the failure with "Try again", "No crew yet", or the crew:
// its level card, a "NEW" card per unseen milestone with "Got it", the desk and the door, the
// members still to earn and those this version does not recognise.

#include "app/crew/crew_rules.h"
#include "client/admin/crew.h"
#include "core/services/screen_state.h"
#include "core/stores/crew_store.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tolvane {

class CrewStore;
class Session;

// Makes the section's introduction for the top of a page (the frame's own widget); none in
// tests that leave it out.
using SectionIntroFactory = std::function<QWidget *()>;

// "Got it": plain text in the success colour inside a thin rounded outline.
class GotItButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GotItButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The crew's level, the percent toward the next one and its bar, on the deep accent.
class LevelCard : public QWidget {
    Q_OBJECT
public:
    explicit LevelCard(const Crew &crew, QWidget *parent = nullptr);

    const LevelFigures &figures() const { return figures_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    LevelFigures figures_;
};

class CrewView : public QWidget {
    Q_OBJECT
public:
    // `makeStore` gives the page its workspace's crew store the first time it shows; `session`
    // gives the workspace's plan for the door card and outlives the page.
    CrewView(CrewStore::Factory makeStore, Session &session, SectionIntroFactory intro = {},
        QWidget *parent = nullptr);
    ~CrewView() override;

    // None before the page first came on screen.
    CrewStore *store() const { return store_; }
    ScreenState state() const;
    // The widget showing the current state.
    QWidget *face() const { return face_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    QWidget *makeFace(const ScreenState &state);
    QWidget *readyFace(const Crew &crew);
    QWidget *milestoneCard(const CrewMilestone &milestone, QWidget *parent);
    void retry();
    void celebrate(const QString &milestoneId);

    CrewStore::Factory makeStore_;
    Session &session_;
    SectionIntroFactory intro_;
    QPointer<CrewStore> store_;
    QVBoxLayout *layout_;
    QPointer<QWidget> face_;
    std::optional<ScreenState> shownState_;
    std::optional<Crew> shownCrew_;
    bool behind_ = false; // the store changed while the page was off screen
};

} // namespace tolvane
