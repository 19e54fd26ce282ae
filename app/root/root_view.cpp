#include "app/root/root_view.h"

#include "app/design/accessibility.h"
#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/motion.h"
#include "app/design/spinner.h"
#include "app/root/app_context.h"
#include "app/root/root_style.h"
#include "app/root/root_text.h"
#include "app/shell/app_router.h"
#include "core/async/work.h"
#include "core/session/session.h"
#include "core/session/workspace_scope.h"
#include "core/stores/stores.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

QWidget *rootProgressPage(const char *name, const QString &label)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(RootStyle::progressGap);
    layout->addStretch(1);
    auto *spinner = new TLSpinner;
    spinner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(spinner);
    if (!label.isEmpty()) {
        auto *text = new TLLabel(label, TLFont::body(), TL::textSecondary);
        text->setObjectName(QStringLiteral("progressLabel"));
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
    }
    layout->addStretch(1);
    return page;
}

} // namespace

RootView::RootView(AppContext &context, MainView::Options options, QWidget *parent)
    : QStackedWidget(parent),
      context_(context),
      options_(options),
      opening_(rootProgressPage("opening", RootText::tr("Opening Tolvane"))),
      waiting_(rootProgressPage("waiting", QString()))
{
    setObjectName(QStringLiteral("root"));
    addWidget(opening_);
    addWidget(waiting_);

    Session &session = context_.session();
    // The session ends and opens its workspace scope before these hear of a change.
    connect(&session, &Session::stateChanged, this, &RootView::sync);
    connect(&session, &Session::workspaceChanged, this, &RootView::sync);
    connect(&session, &Session::workspaceScopeChanged, this, &RootView::sync);
    connect(&context_.router(), &AppRouter::pendingWorkspaceChanged, this,
        &RootView::pendingWorkspaceChanged);
    sync();
}

RootView::RootView(AppContext &context, QWidget *parent)
    : RootView(context, MainView::Options(), parent)
{ }

RootView::~RootView()
{
    // The bundle is this view's. The main view goes first, while the stores it shows still stand.
    const QPointer<Stores> bundle = stores_;
    dropMain();
    delete bundle.data();
}

QWidget *RootView::signInScreen() const
{
    return signIn_;
}

Stores *RootView::stores() const
{
    return stores_;
}

void RootView::sync()
{
    const Session &session = context_.session();
    switch (session.state()) {
    case Session::State::restoring:
        dropMain();
        dropSignIn();
        setCurrentWidget(opening_);
        return;
    case Session::State::signedOut:
        dropMain();
        shownWorkspace_.reset();
        // Whoever signs in next starts with nothing selected.
        context_.router().enterWorkspace(std::nullopt);
        if (!signIn_) {
            signIn_ = context_.makeSignInScreen();
            if (!signIn_) {
                signIn_ = new QWidget;
                signIn_->setObjectName(QStringLiteral("signInPlaceholder"));
            }
            addWidget(signIn_);
            setCurrentWidget(signIn_);
            TLKeyboard::land(signIn_);
        }
        setCurrentWidget(signIn_);
        return;
    case Session::State::signedIn:
        break;
    }
    dropSignIn();

    // The bundle lives in the workspace's scope. Signed in to a workspace whose scope is not
    // open yet is a step inside a switch, and signed in without a user record a step inside
    // sign-out: wait. Signed in without any workspace, the bundle is this view's own.
    QObject *owner = session.workspaceScope();
    if (!owner && (session.workspace() || !session.me())) {
        dropMain();
        setCurrentWidget(waiting_);
        return;
    }
    if (!owner)
        owner = this;
    if (stores_ && stores_->parent() == owner && main_) {
        setCurrentWidget(main_);
        return;
    }
    dropMain();
    stores_ = new Stores(context_.session(), owner);
    // The main view and everything in it end when the scope begins to end, before its stores.
    if (auto *scope = qobject_cast<WorkspaceScope *>(owner))
        connect(scope, &WorkspaceScope::aboutToEnd, this, &RootView::dropMain);
    context_.setStores(stores_);
    // The screens of this workspace start at its own selections, never at another's records.
    context_.router().enterWorkspace(stores_->workspaceId());
    main_ = new MainView(context_, *stores_, options_);
    addWidget(main_);
    setCurrentWidget(main_);
    // The page that held the focus is gone: the keys go on in the new workspace's screens.
    TLKeyboard::land(main_);
    // Another workspace than the one shown last: the screens look alike, so its name is what
    // tells a listener where the keys are now. A screen reader drops what it is told among the
    // burst of events a whole new window of screens sends, so the name follows once the root
    // content has changed, in the time its layout motion takes.
    const std::optional<qint64> entered = stores_->workspaceId();
    if (shownWorkspace_ && entered && entered != shownWorkspace_ && session.workspace()) {
        QTimer::singleShot(TLMotion::slow().durationMs, main_,
            [main = QPointer<QWidget>(main_), name = session.workspace()->name] {
                if (main && main->isVisible())
                    TLAccessible::announceInWindow(main, name);
            });
    }
    shownWorkspace_ = entered;
}

void RootView::dropMain()
{
    if (stores_ && context_.stores() == stores_)
        context_.setStores(nullptr);
    if (main_) {
        // Deleted at once, not later: until then its screens would still hear the session, the
        // router and the stores, which may end right after this. Whatever asks for a switch or
        // a sign-out from inside the view starts it on a later turn of the event loop, so the
        // view is never on the stack here.
        MainView *leaving = main_;
        main_ = nullptr;
        leaving->stop();
        removeWidget(leaving);
        delete leaving;
    }
    if (stores_) {
        // A bundle of a workspace scope ends with its scope; only a bundle of this view's own
        // (signed in without a workspace) ends here.
        if (stores_->parent() == this)
            delete stores_.data();
        stores_ = nullptr;
    }
}

void RootView::dropSignIn()
{
    if (!signIn_)
        return;
    // What was typed goes with the screen.
    QWidget *leaving = signIn_;
    signIn_ = nullptr;
    removeWidget(leaving);
    leaving->hide();
    leaving->deleteLater();
}

void RootView::pendingWorkspaceChanged()
{
    const std::optional<qint64> requested = context_.router().pendingWorkspace();
    if (!requested)
        return;
    const auto &current = context_.session().workspace();
    if (current && current->id == *requested) {
        // Nothing to switch; left in place, the request would make a later request for the
        // same workspace no change at all, and be ignored.
        context_.router().setPendingWorkspace(std::nullopt);
        return;
    }
    // Not tied to this view: a switch runs to its end and then clears the request.
    async::detach (&context_)(
        switchWorkspace(QPointer<AppContext>(&context_), *requested), "workspace switch");
}

QCoro::Task<> RootView::switchWorkspace(QPointer<AppContext> context, qint64 workspace)
{
    {
        QCoro::Task<> switching = context->session().switchWorkspace(workspace);
        co_await std::move(switching);
    }
    if (context)
        context->router().setPendingWorkspace(std::nullopt);
}

} // namespace tolvane
