#pragma once

// The main window's content while someone is signed in, made by the window root for one
// workspace's stores. It owns what lasts as long as that content: the start-up sequence (the
// first inbox page, a refresh, the get-started signals, the notification permission) followed by
// a refresh every 30 seconds, an extra refresh whenever the application becomes active, the
// welcome rule and the two sheets the router asks for.
//
// Its body is a placeholder until the split layout replaces it through `setContent`.

#include "core/async/clock.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QDialog;
class QVBoxLayout;

namespace tolvane {

class AppContext;
class Stores;

class MainView : public QWidget {
    Q_OBJECT

public:
    // The shared suite's key the welcome sheet writes once it was finished.
    static constexpr char welcomeSeenKey[] = "onboarding.welcomeSeen";

    struct Options {
        // From the end of one refresh to the start of the next.
        std::chrono::milliseconds refreshInterval{30'000};
        // What measures that wait; a test hands in a clock it moves by hand.
        async::Clock *clock = &async::Clock::timers();
    };

    // `context` outlives the view; `stores` may end first (its workspace ends), after which the
    // view starts nothing more.
    MainView(AppContext &context, Stores &stores, Options options, QWidget *parent = nullptr);
    MainView(AppContext &context, Stores &stores, QWidget *parent = nullptr);
    ~MainView() override;

    Stores *stores() const;
    // The workspace the start-up sequence runs for; nothing without one.
    std::optional<qint64> workspaceId() const { return workspaceId_; }

    // Replaces the body (the placeholder at first); the view owns it.
    void setContent(QWidget *content);
    QWidget *content() const { return content_; }

    // Ends the start-up sequence and its refresh loop at their next check; nothing starts again.
    void stop();
    bool isRunning() const;

    // The sheets while up; null otherwise.
    QDialog *newTicketSheet() const;
    QDialog *welcomeSheet() const;

public slots:
    // Becoming active refreshes once, independently of the loop; other states do nothing.
    void applicationStateChanged(Qt::ApplicationState state);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Run;

    QString workspaceName() const;
    void start();
    static QCoro::Task<> startUp(QPointer<MainView> self, std::shared_ptr<Run> run);
    void syncSheets();
    QDialog *makeSheet(const char *name, const QString &title, const QString &message,
        const QString &doneTitle, bool finishesWelcome);
    QWidget *makePlaceholder();
    void updatePlaceholder();

    AppContext &context_;
    QPointer<Stores> stores_;
    Options options_;
    std::optional<qint64> workspaceId_;
    std::shared_ptr<Run> run_;
    QVBoxLayout *layout_;
    QWidget *content_ = nullptr;
    QPointer<QDialog> newTicket_;
    QPointer<QDialog> welcome_;
    bool shownOnce_ = false;
};

} // namespace tolvane
