#include "app/root/main_view.h"

#include "app/design/button.h"
#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/sheet.h"
#include "app/root/app_context.h"
#include "app/root/root_style.h"
#include "app/root/root_text.h"
#include "app/shell/app_delegate.h"
#include "app/shell/app_router.h"
#include "app/shell/desktop_notifications.h"
#include "core/async/work.h"
#include "core/session/session.h"
#include "core/stores/approvals_store.h"
#include "core/stores/inbox_store.h"
#include "core/stores/onboarding_store.h"
#include "core/stores/stores.h"

#include <QtCore/QFuture>
#include <QtCore/QPromise>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QShowEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace tolvane {

// One run of the start-up sequence: whether it was stopped, and the wait between refreshes,
// which a stop ends at once so the sequence never outlives its view by a whole interval.
class MainView::Run {
public:
    explicit Run(async::Clock &clock) : clock_(clock) { }

    bool stopped() const { return stopped_; }
    void stop()
    {
        if (stopped_)
            return;
        stopped_ = true;
        // Wakes a wait in progress at the next turn of the event loop.
        wake(waking_);
    }

    QCoro::Task<> sleep(std::chrono::milliseconds interval)
    {
        if (stopped_)
            co_return;
        auto waking = std::make_shared<QPromise<void>>();
        waking->start();
        waking_ = waking;
        const QFuture<void> woken = waking->future();
        clock_.after(int(interval.count()), &alive_, [waking] { wake(waking); });
        co_await woken;
    }

private:
    static void wake(const std::shared_ptr<QPromise<void>> &waking)
    {
        if (waking && !waking->future().isFinished())
            waking->finish();
    }

    async::Clock &clock_;
    // The clock's wake-up is dropped with the run.
    QObject alive_;
    std::shared_ptr<QPromise<void>> waking_;
    bool stopped_ = false;
};

MainView::MainView(AppContext &context, Stores &stores, Options options, QWidget *parent)
    : QWidget(parent),
      context_(context),
      stores_(&stores),
      options_(options),
      workspaceId_(stores.workspaceId()),
      layout_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("mainView"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    if (const auto &make = context_.screens().content)
        setContent(make(context_, stores));
    if (!content_)
        setContent(makePlaceholder());

    AppRouter &router = context_.router();
    connect(&router, &AppRouter::showNewTicketChanged, this, &MainView::syncSheets);
    connect(&router, &AppRouter::showWelcomeChanged, this, &MainView::syncSheets);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
            &MainView::applicationStateChanged);
    // The sequence belongs to one workspace: another one current means this view's work is
    // over (the window root replaces it with a view of the new workspace's stores).
    connect(&context_.session(), &Session::workspaceChanged, this, [this] {
        const auto &workspace = context_.session().workspace();
        if ((workspace ? std::optional(workspace->id) : std::nullopt) != workspaceId_)
            stop();
    });
    connect(&stores, &QObject::destroyed, this, &MainView::stop);
}

MainView::MainView(AppContext &context, Stores &stores, QWidget *parent)
    : MainView(context, stores, Options(), parent)
{ }

MainView::~MainView()
{
    stop();
}

QDialog *MainView::newTicketSheet() const
{
    return newTicket_;
}

QDialog *MainView::welcomeSheet() const
{
    return welcome_;
}

Stores *MainView::stores() const
{
    return stores_;
}

void MainView::setContent(QWidget *content)
{
    if (content_ == content)
        return;
    delete content_;
    content_ = content;
    if (content_)
        layout_->addWidget(content_);
}

void MainView::stop()
{
    if (run_)
        run_->stop();
}

bool MainView::isRunning() const
{
    return run_ && !run_->stopped();
}

QString MainView::workspaceName() const
{
    const auto &workspace = context_.session().workspace();
    return workspace ? workspace->name : QString();
}

void MainView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from the taskbar is not the view being shown.
    if (event->spontaneous())
        return;
    shownOnce_ = true;
    // The welcome sheet opens each time the view is shown (each workspace's view, the window
    // shown again) until it has been finished once, in any workspace.
    if (!context_.suite().boolean(QLatin1String(welcomeSeenKey)).value_or(false))
        context_.router().setShowWelcome(true);
    syncSheets();
    start();
}

void MainView::start()
{
    if (run_ || !stores_)
        return;
    run_ = std::make_shared<Run>(*options_.clock);
    tl::launch(this)(startUp(QPointer<MainView>(this), run_), "main window start-up");
}

QCoro::Task<> MainView::startUp(QPointer<MainView> self, std::shared_ptr<Run> run)
{
    // After every await: the view, its stores and the run must all still stand.
    const auto over = [&] { return run->stopped() || !self || !self->stores_; };
    {
        QCoro::Task<> loading = self->stores_->inbox().load(true);
        co_await std::move(loading);
    }
    if (over())
        co_return;
    {
        QCoro::Task<> refreshing = self->stores_->refresh(self->workspaceName());
        co_await std::move(refreshing);
    }
    if (over())
        co_return;

    // Notifications count as allowed while a server answers, denied while none does; without a
    // delegate nothing is known either way.
    NotificationStatus status;
    {
        QCoro::Task<NotificationStatus> asking = notificationStatus();
        status = co_await std::move(asking);
    }
    if (over())
        co_return;
    {
        QCoro::Task<> loading = self->stores_->onboarding().load(status.on(), status.blocked());
        co_await std::move(loading);
    }
    if (over())
        co_return;
    // The permission request: on this desktop its answer is the one just read, so it is handed
    // over instead of asking the notification server a second time.
    if (QPointer<AppDelegate> delegate = AppDelegate::shared(); delegate && status.answer) {
        delegate->applicationDidFinishLaunching();
        delegate->notificationAuthorizationDidResolve(status.answer->granted, status.answer->error);
    }

    const std::chrono::milliseconds interval = self->options_.refreshInterval;
    for (;;) {
        if (over())
            co_return;
        co_await run->sleep(interval);
        if (over())
            co_return;
        QCoro::Task<> refreshing = self->stores_->refresh(self->workspaceName());
        co_await std::move(refreshing);
    }
}

void MainView::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive || !stores_)
        return;
    // Not tied to the view: it runs to its end while the bundle lives, and the bundle decides
    // whether its snapshot may still be written.
    async::detach(stores_)(stores_->refresh(workspaceName()), "activation refresh");
}

void MainView::syncSheets()
{
    AppRouter &router = context_.router();
    const auto follow = [this](QPointer<QDialog> &sheet, bool wanted, const auto &make) {
        if (wanted && !sheet) {
            sheet = make();
            sheet->open();
        } else if (!wanted && sheet) {
            QDialog *closing = sheet;
            sheet = nullptr;
            closing->disconnect(this);
            closing->close();
            closing->deleteLater();
        }
    };
    follow(newTicket_, router.showNewTicket() && shownOnce_ && stores_, [this]() -> QDialog * {
        if (const auto &make = context_.screens().newTicket)
            return make(context_, *stores_, this);
        return makeSheet("newTicketSheet", RootText::tr("New ticket"),
            RootText::tr("Writing a new ticket from here comes soon."), RootText::tr("Close"),
            false);
    });
    follow(welcome_, router.showWelcome() && shownOnce_, [this]() -> QDialog * {
        if (const auto &make = context_.screens().welcome)
            return make(context_, this);
        return makeSheet("welcomeSheet", RootText::tr("Welcome to Tolvane"),
            RootText::tr(
                "Your inbox, the replies your AI drafts and your help articles live here."),
            RootText::tr("Get started"), true);
    });
}

QDialog *MainView::makeSheet(const char *name, const QString &title, const QString &message,
    const QString &doneTitle, bool finishesWelcome)
{
    auto *sheet = new TLSheet(title, this);
    sheet->setObjectName(QString::fromLatin1(name));
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    const QMargins insets = RootStyle::sheetInsets;
    layout->setContentsMargins(insets.left(), insets.top(), insets.right(), 0);
    layout->setSpacing(RootStyle::sheetGap);
    layout->addWidget(new TLLabel(title, TLFont::title()));
    auto *text = new TLLabel(message, TLFont::body(), TL::textSecondary);
    text->setWordWrap(true);
    layout->addWidget(text);
    sheet->setBody(body);
    sheet->setFooterInsets({insets.left(), RootStyle::sheetGap, insets.right(), insets.bottom()});
    auto *done = new TLButton(doneTitle, TLButtonStyle{TLButtonStyle::Kind::primary});
    done->setObjectName(QStringLiteral("sheetDone"));
    sheet->addFooterButton(done);
    sheet->setDefaultButton(done);
    connect(done, &QAbstractButton::clicked, sheet, [this, sheet, finishesWelcome] {
        if (finishesWelcome)
            context_.suite().setBoolean(QLatin1String(welcomeSeenKey), true);
        sheet->accept();
    });
    // However the sheet closes, its flag goes back to false.
    connect(sheet, &QDialog::finished, this, [this, finishesWelcome] {
        if (finishesWelcome)
            context_.router().setShowWelcome(false);
        else
            context_.router().setShowNewTicket(false);
    });
    return sheet;
}

QWidget *MainView::makePlaceholder()
{
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("mainContent"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(TLInsets::page);
    layout->setSpacing(RootStyle::pageGap);
    layout->addStretch(1);
    auto *title = new TLLabel(workspaceName(), TLFont::largeTitle());
    title->setObjectName(QStringLiteral("mainWorkspaceName"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *counts = new TLLabel(QString(), TLFont::body(), TL::textSecondary);
    counts->setObjectName(QStringLiteral("mainCounts"));
    counts->setAlignment(Qt::AlignCenter);
    layout->addWidget(counts);
    layout->addStretch(1);
    if (stores_) {
        connect(&stores_->inbox(), &InboxStore::totalDocsChanged, counts,
            [this] { updatePlaceholder(); });
        connect(&stores_->approvals(), &ApprovalsStore::draftsChanged, counts,
            [this] { updatePlaceholder(); });
    }
    QTimer::singleShot(0, counts, [this] { updatePlaceholder(); });
    return body;
}

void MainView::updatePlaceholder()
{
    auto *counts = findChild<TLLabel *>(QStringLiteral("mainCounts"));
    if (!counts || !stores_)
        return;
    counts->setText(RootText::tr("Open tickets: %1 · Replies waiting for approval: %2")
                        .arg(stores_->inbox().totalDocs())
                        .arg(stores_->approvals().count()));
}

} // namespace tolvane
