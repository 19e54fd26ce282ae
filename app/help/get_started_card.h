#pragma once

// The get-started checklist: how many of a new workspace's first steps are done, a row per listed
// step with a button that takes the person where it is done (or does it), "Skip" on the two
// optional steps and "Hide" for the whole list. The steps, their texts and whether each is done
// come from the checklist core; what was skipped or hidden lives in the workspace's checklist
// memory, whose changes every place that shows the checklist follows.
//
// The card reloads the onboarding facts each time it comes on screen, unless it is the first to
// show facts just read (at start-up and after a workspace switch) and, while it is shown,
// takes up a notification permission changed in the desktop's settings when the application
// becomes active. The time-zone and notification steps run as tasks of their own: they finish
// even when the card goes, and their effects land in the onboarding store.

#include "app/shell/app_delegate.h"
#include "core/services/checklist.h"
#include "core/stores/onboarding_store.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractButton;
class QLayout;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class Session;
class TLLabel;

// What the card reaches beyond the router and its stores; tests stand in for each.
struct ChecklistHooks {
    std::function<QCoro::Task<NotificationStatus>()> status = &notificationStatus;
    // Asks for permission, without waiting; nothing without a running delegate.
    std::function<void()> requestPermission = &AppDelegate::requestNotificationPermission;
    // Opens the notification server's settings; answers whether a program was started.
    std::function<QCoro::Task<bool>()> openSettings;
    std::function<QString()> localTimezone = &Onboarding::localTimezone;
    // Reads of the permission after asking for it, one each interval, until it is known.
    int pollCount;
    std::chrono::milliseconds pollInterval;

    ChecklistHooks();
};

class GetStartedCard : public QWidget {
    Q_OBJECT
public:
    // `shared` is the application group's suite, which holds the checklist memory.
    GetStartedCard(Session &session, AppRouter &router, OnboardingStore &store, Defaults shared,
        ChecklistHooks hooks = {}, QWidget *parent = nullptr);

    // The listed steps now.
    QList<OnboardingStep> steps() const;
    // The step whose action runs; nothing when none does.
    std::optional<OnboardingStepID> working() const { return working_; }
    QString summary() const;
    // The done share of the listed steps, 0 without any.
    qreal progress() const;

    // The step's button of `name` ("stepAction", "skipStep") in the arrangement shown.
    QAbstractButton *stepButton(OnboardingStepID id, const QString &name) const;

    void hideChecklist();
    void skip(OnboardingStepID id);
    // The step button's action.
    void act(OnboardingStepID id);

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<OnboardingMemory> memory() const;
    QLayout *stepTexts(const OnboardingStep &step);
    QLayout *stepButtons(const OnboardingStep &step);
    void sync();
    void setWorking(std::optional<OnboardingStepID> working);
    void applicationStateChanged(Qt::ApplicationState state);
    static QCoro::Task<> loadFacts(QPointer<OnboardingStore> store, ChecklistHooks hooks);
    static QCoro::Task<> refreshNotifications(
        QPointer<OnboardingStore> store, ChecklistHooks hooks);
    static QCoro::Task<> useLocalTimezone(
        QPointer<GetStartedCard> card, QPointer<OnboardingStore> store);
    static QCoro::Task<> askForNotifications(
        QPointer<GetStartedCard> card, QPointer<OnboardingStore> store, ChecklistHooks hooks);

    Session &session_;
    AppRouter &router_;
    QPointer<OnboardingStore> store_;
    Defaults shared_;
    ChecklistHooks hooks_;
    std::optional<OnboardingStepID> working_;
    TLLabel *summary_;
    QWidget *bar_;
    QVBoxLayout *rows_;
    QList<QPointer<QWidget>> rowWidgets_;
    // Whether each row shown was done, by its object name.
    QMap<QString, bool> shownDone_;
};

} // namespace tolvane
