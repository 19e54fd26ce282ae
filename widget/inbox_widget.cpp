/*
 * Draws the application's cached inbox snapshot as a frameless desktop window, and turns clicks on
 * its counters and tickets into links. Control meets in the window's reload: a periodic timer, a
 * settling timer started by folder changes, and a change of size all lead there. Each reload
 * brings the watched folders up to date, reads the snapshot from the current folder and replaces
 * the view with a newly built one, so a view is not altered by later data. Without a snapshot the
 * view asks the user to sign in. The free functions hold sizes, folder choice, reading and link
 * opening, and the cache is read, not written.
 */
#include "widget/inbox_widget.h"

#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/desktop_open.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/popup_menu.h"
#include "app/design/rule.h"
#include "app/design/symbol_view.h"
#include "core/services/routes.h"
#include "core/storage/defaults.h"
#include "core/storage/disk_cache.h"
#include "widget/widget_style.h"
#include "widget/widget_text.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QFileSystemWatcher>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

namespace {

// A link: its content takes clicks over its whole rectangle.
class WidgetLink : public QAbstractButton {
public:
    // The click handler holds its own copy of `open`, so the link does not depend on the caller's.
    // An empty opener is allowed and makes a click do nothing, as in the view that `familySize`
    // builds just to measure.
    WidgetLink(QUrl url, InboxWidgetView::Opener open, QWidget *parent)
        : QAbstractButton(parent), url_(std::move(url))
    {
        setCursor(Qt::PointingHandCursor);
        setProperty("link", url_);
        connect(this, &QAbstractButton::clicked, this, [this, open] {
            if (open)
                open(url_);
        });
    }
    // The size comes from the layout the caller puts on the link. Before there is one the hint is
    // an invalid size, which a parent layout takes as no recommendation.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }
    // Children show; clicks reach the link, which reads aloud as what they show.
    void finish()
    {
        // Call this after the last child is added: a child added later would take clicks itself
        // and be missing from the spoken name. Texts are joined in the order the children were
        // made, so a counter made as "4" and then "open" reads "4, open".
        QStringList shown;
        for (QWidget *child : findChildren<QWidget *>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (const auto *label = qobject_cast<QLabel *>(child);
                label && !label->text().isEmpty())
                shown << label->text();
        }
        setAccessibleName(shown.join(QStringLiteral(", ")));
        TLAccessible::setRole(this, QAccessible::Link);
    }

protected:
    // QAbstractButton leaves painting pure virtual, so it has to be defined; the link itself draws
    // nothing and its children supply the picture.
    void paintEvent(QPaintEvent *) override { }

private:
    QUrl url_;
};

// Labels start as single lines, which keeps a row's height independent of how long its text is.
// The sign-in prompt switches wrapping back on.
TLLabel *widgetLabel(
    const QString &text, const TLScaledFont &font, const TLColor &color, QWidget *parent)
{
    auto *label = new TLLabel(text, font, color, parent);
    label->setWordWrap(false);
    return label;
}

} // namespace

namespace InboxWidget {

QString familyName(WidgetFamily family)
{
    // Large leaves the switch and is returned at the end, so every path returns a value; with no
    // default label a compiler can still warn when a new family is not handled. The other switches
    // here follow the same pattern.
    switch (family) {
    case WidgetFamily::small:
        return QStringLiteral("small");
    case WidgetFamily::medium:
        return QStringLiteral("medium");
    case WidgetFamily::large:
        break;
    }
    return QStringLiteral("large");
}

// Compares against `familyName`, so the two directions cannot drift apart. The match is exact,
// letter case included: "small" is found, "Small" gives nullopt. A new family must be added to
// this list as well.
std::optional<WidgetFamily> familyFromName(const QString &name)
{
    for (WidgetFamily family : {WidgetFamily::small, WidgetFamily::medium, WidgetFamily::large})
        if (familyName(family) == name)
            return family;
    return std::nullopt;
}

QSize familySize(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        return {170, 170};
    case WidgetFamily::medium:
        return {364, 170};
    case WidgetFamily::large:
        break;
    }
    // As tall as it is full: the header, the counters and every row the application writes, at
    // the current text size, so no empty band is left under the last row.
    WidgetSnapshot full;
    // The lower of the two limits counts, since the snapshot holds no more rows than the
    // application writes. The texts are filler; the customer is filled in too, so that its label
    // takes part in the row's height.
    const qsizetype rows = std::min<qsizetype>(recentRows(family), WidgetSnapshot::recentLimit);
    for (qint64 id = 1; id <= rows; ++id)
        full.recent.append({id, QStringLiteral("Subject"), QStringLiteral("Customer"), std::nullopt,
            std::nullopt});
    // A whole view is built, measured through its layout and discarded without being shown, so
    // this needs a running QApplication. The view's constructor must not call `familySize`, or the
    // two would recurse; it uses `recentRows` instead.
    const InboxWidgetView view(family, std::move(full), {});
    return {364, view.sizeHint().height()};
}

int recentRows(WidgetFamily family)
{
    switch (family) {
    case WidgetFamily::small:
        // Zero also drops the rule above the rows in `buildSnapshot`.
        return 0;
    case WidgetFamily::medium:
        return 2;
    case WidgetFamily::large:
        break;
    }
    return 6;
}

QStringList cacheFolders()
{
    // Where the application's cache may be, as the application chooses it; nothing is created.
    return DiskCache::sharedDirectories(TolvaneDefaults::appGroup());
}

// Chooses the first folder whose parent exists, whether or not the folder itself does. With /a/x
// and /b/x, /a/x is chosen as soon as /a exists, even if /b/x is the one present; the reading then
// finds nothing and the sign-in prompt shows, not the data of a later fallback. If no parent
// exists the last folder is returned, and an empty list gives an empty string.
QString currentFolder(const QStringList &folders)
{
    for (const QString &folder : folders) {
        // The parent is taken from the path's text, so folders are expected without a trailing
        // slash; "/a/x/" would yield "/a/x" itself.
        if (QFileInfo(QFileInfo(folder).absolutePath()).isDir())
            return folder;
    }
    return folders.isEmpty() ? QString() : folders.last();
}

// An empty result is an ordinary outcome, not an error: the view built from it shows the sign-in
// prompt.
std::optional<WidgetSnapshot> readSnapshot(const QString &folder)
{
    // A missing folder stays missing: the widget writes nothing, not even a folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return std::nullopt;
    return DiskCache::readOnly(folder).read<WidgetSnapshot>(
        QString::fromLatin1(WidgetSnapshot::key));
}

// Two rows fill the medium size; the large one keeps its full height with these same two. One
// pending approval is enough to show that counter in its waiting colour.
WidgetSnapshot placeholder(const QDateTime &now)
{
    WidgetSnapshot sample;
    sample.workspaceName = QStringLiteral("Acme");
    sample.openTickets = 4;
    sample.pendingApprovals = 1;
    sample.recent = {
        {1, WidgetText::tr("Where is my order?"), QStringLiteral("Maya"), std::nullopt,
            std::nullopt},
        {2, WidgetText::tr("Refund request"), QStringLiteral("Leo"), std::nullopt, std::nullopt},
    };
    sample.updatedAt = now;
    return sample;
}

QUrl inboxLink()
{
    return NotificationRouter::url(Route::inbox());
}

QUrl approvalsLink()
{
    return NotificationRouter::url(Route::approvals());
}

QUrl ticketLink(qint64 id)
{
    return NotificationRouter::url(Route::ticket(id));
}

void openLink(const QUrl &url, const QString &program, QWidget *from)
{
    // The desktop's last word is said beside the widget, unless it went meanwhile.
    const QPointer<QWidget> anchor(from);
    // An empty `program` stands for the executable named "tolvane" in this process's own
    // directory.
    const QString beside = !program.isEmpty()
        ? program
        : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tolvane"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        // Without xdg-mime there is no telling whether the scheme has a handler, so the program
        // beside is tried first and the desktop gets the link if it is not executable or does not
        // start.
        if (!QFileInfo(beside).isExecutable() || !QProcess::startDetached(beside, {url.toString()}))
            TLDesktop::open(url, anchor.data());
        return;
    }
    // Asked without waiting: the answer decides between the desktop and the program beside.
    auto *query = new QProcess(QCoreApplication::instance());
    // The query belongs to the application object, so it can finish after the widget is gone, and
    // the handler captures copies because `openLink` has returned by then. `anchor` reads null
    // once the widget is destroyed.
    QObject::connect(query, &QProcess::finished, query, [query, url, beside, anchor] {
        // Both tests are needed: xdg-mime can exit with 0 and print nothing when no default is
        // set. Trimming keeps a lone newline from counting as an answer.
        const bool registered
            = query->exitCode() == 0 && !query->readAllStandardOutput().trimmed().isEmpty();
        query->deleteLater();
        if (!registered && QFileInfo(beside).isExecutable()
            && QProcess::startDetached(beside, {url.toString()}))
            return;
        TLDesktop::open(url, anchor.data());
    });
    // A process that failed to start emits no `finished`, so it is cleaned up and the link opened
    // here. Other errors, such as a crash, are followed by `finished`; acting on them here too
    // would open the link twice.
    QObject::connect(
        query, &QProcess::errorOccurred, query, [query, url, anchor](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            query->deleteLater();
            TLDesktop::open(url, anchor.data());
        });
    // Started after both connections are made, so that an early failure is not missed.
    query->start(xdgMime,
        {QStringLiteral("query"), QStringLiteral("default"),
            QStringLiteral("x-scheme-handler/tolvane")});
}

} // namespace InboxWidget

// The content is decided here once. The members are initialised before the build functions run,
// which read `family_` and `open_`.
InboxWidgetView::InboxWidgetView(
    WidgetFamily family, std::optional<WidgetSnapshot> snapshot, Opener open, QWidget *parent)
    : QWidget(parent), family_(family), snapshot_(std::move(snapshot)), open_(std::move(open))
{
    setObjectName(QStringLiteral("inboxWidgetView"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(WidgetStyle::insets);
    if (snapshot_)
        buildSnapshot(column, *snapshot_);
    else
        buildSignIn(column);
}

void InboxWidgetView::paintEvent(QPaintEvent *)
{
    // The card is painted by the view because the window behind it is translucent; what lies
    // outside the card's corners stays see-through.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlCard(painter, QRectF(rect()), TL::surface, WidgetStyle::radius, this);
}

void InboxWidgetView::buildSignIn(QVBoxLayout *column)
{
    // Equal stretches above and below keep the symbol and prompt centred vertically.
    column->addStretch(1);
    auto *symbol = new TLSymbolView(
        "tray"_sym, WidgetStyle::signInSymbolSide, TL::textPrimary, TLIcon::Weight::regular, this);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    auto *prompt = widgetLabel(WidgetText::tr("Open Tolvane to sign in"),
        TLFont::of(WidgetStyle::text), TL::textPrimary, this);
    prompt->setObjectName(QStringLiteral("widgetSignIn"));
    prompt->setAlignment(Qt::AlignHCenter);
    prompt->setWordWrap(true);
    column->addWidget(prompt);
    column->addStretch(1);
}

void InboxWidgetView::buildSnapshot(QVBoxLayout *column, const WidgetSnapshot &snapshot)
{
    column->setSpacing(WidgetStyle::lineGap);

    auto *header = new QHBoxLayout;
    header->addWidget(new TLSymbolView("tray.full"_sym.filled(), WidgetStyle::headerSymbolSide,
        TL::accent, TLIcon::Weight::regular, this));
    auto *name = widgetLabel(
        snapshot.workspaceName, TLFont::of(WidgetStyle::workspace), TL::textPrimary, this);
    name->setObjectName(QStringLiteral("widgetWorkspace"));
    name->setElideMode(Qt::ElideRight);
    // With its width hint ignored, a long workspace name takes the space left over and is elided,
    // where it would otherwise widen the view. Ticket subjects below are treated the same way.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(name, 1);
    column->addLayout(header);

    auto *counters = new QHBoxLayout;
    counters->setSpacing(WidgetStyle::counterGap);
    // Capturing by reference is fine because the lambda is called only within this function; what
    // must last, the address and the opener, is copied into the link. `finish` comes after both
    // labels exist.
    const auto counter = [&](qint64 value, const QString &label, const TLColor &color,
                             const QUrl &url, const char *objectName) {
        auto *link = new WidgetLink(url, open_, this);
        link->setObjectName(QString::fromLatin1(objectName));
        auto *stack = new QVBoxLayout(link);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        auto *number
            = widgetLabel(QString::number(value), TLFont::of(WidgetStyle::count), color, link);
        number->setObjectName(QStringLiteral("widgetCount"));
        stack->addWidget(number);
        stack->addWidget(
            widgetLabel(label, TLFont::of(WidgetStyle::caption), TL::textSecondary, link));
        link->finish();
        counters->addWidget(link, 0, Qt::AlignTop);
    };
    counter(snapshot.openTickets, WidgetText::tr("open"), TL::textPrimary, InboxWidget::inboxLink(),
        "widgetOpen");
    // The waiting colour starts at 1; a count of 0 keeps the plain text colour.
    counter(snapshot.pendingApprovals, WidgetText::tr("to approve"),
        snapshot.pendingApprovals >= 1 ? WidgetStyle::approvalsWaiting : TL::textPrimary,
        InboxWidget::approvalsLink(), "widgetApprovals");
    counters->addStretch(1);
    column->addLayout(counters);

    const int rows = InboxWidget::recentRows(family_);
    if (rows > 0) {
        column->addWidget(new TLRule(Qt::Horizontal, this, TL::hairlineStrong));
        // Bounded by the snapshot and by the family: five recent tickets show two rows in medium,
        // and one ticket shows one. With none, the rule still stands alone.
        for (qsizetype i = 0; i < snapshot.recent.size() && i < rows; ++i) {
            const auto &ticket = snapshot.recent.at(i);
            auto *link = new WidgetLink(InboxWidget::ticketLink(ticket.id), open_, this);
            link->setObjectName(QStringLiteral("widgetRow-%1").arg(ticket.id));
            auto *row = new QHBoxLayout(link);
            row->setContentsMargins(0, 0, 0, 0);
            auto *subject
                = widgetLabel(ticket.subject, TLFont::of(WidgetStyle::text), TL::textPrimary, link);
            subject->setObjectName(QStringLiteral("widgetSubject"));
            subject->setElideMode(Qt::ElideRight);
            subject->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(subject, 1);
            // Without a customer the subject gets the whole row; with one, the capped width keeps
            // a long name from squeezing the subject out.
            if (ticket.customer) {
                auto *customer = widgetLabel(
                    *ticket.customer, TLFont::of(WidgetStyle::caption), TL::textSecondary, link);
                customer->setObjectName(QStringLiteral("widgetCustomer"));
                customer->setElideMode(Qt::ElideRight);
                customer->setMaximumWidth(WidgetStyle::customerMaxWidth);
                row->addWidget(customer, 0, Qt::AlignRight);
            }
            link->finish();
            column->addWidget(link);
        }
    }
    // Takes up spare height, so the content stays at the top when the fixed size is taller than it
    // needs.
    column->addStretch(1);
}

// An opener passed in replaces the default, which calls `openLink` with this window as the anchor.
// `reload` runs last because it uses the layout, the watcher and the timer set up before it.
InboxWidgetWindow::InboxWidgetWindow(
    WidgetFamily family, QStringList folders, InboxWidgetView::Opener open, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool),
      family_(family),
      folders_(std::move(folders)),
      open_(open ? std::move(open) : InboxWidgetView::Opener([this](const QUrl &url) {
          InboxWidget::openLink(url, {}, this);
      })),
      watcher_(new QFileSystemWatcher(this))
{
    setObjectName(QStringLiteral("inboxWidget"));
    setWindowTitle(WidgetText::tr("Inbox"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    timer_.setInterval(InboxWidget::reloadSeconds * 1000);
    connect(&timer_, &QTimer::timeout, this, &InboxWidgetWindow::reload);
    timer_.start();
    // One reading for a burst of changes (a write and its rename).
    settle_.setSingleShot(true);
    // Each change starts the wait again, so the reading comes 100 ms after the last one: changes
    // at 0 and 60 ms give a single reading at 160 ms.
    settle_.setInterval(100);
    connect(&settle_, &QTimer::timeout, this, &InboxWidgetWindow::reload);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, &settle_, qOverload<>(&QTimer::start));
    reload();
}

void InboxWidgetWindow::setFamily(WidgetFamily family)
{
    family_ = family;
    // A view is tied to the family it was built with, so a new size needs a new view, not just a
    // resize.
    reload();
}

void InboxWidgetWindow::watch()
{
    // The folder read now and those the application would rather write to: each one that
    // exists, and the folder above it, so that a folder made later (the application's first
    // start, a sign-out) is seen, and watched in its turn. Only the application's own folder is
    // followed further up, to the nearest folder that exists: a fallback's parent missing too
    // (no cache folder yet on a new account) would have it watch the whole home folder.
    QStringList wanted;
    // The loop below ends at this folder; later fallbacks are not watched, as they would not be
    // read while this one is chosen.
    const QString current = InboxWidget::currentFolder(folders_);
    for (const QString &path : std::as_const(folders_)) {
        const QFileInfo folder(path);
        if (folder.isDir())
            wanted << folder.absoluteFilePath();
        QString above = folder.absolutePath();
        // For a first folder /a/b/c/d with only /a present, this climbs from /a/b/c through /a/b
        // to /a. When /a/b appears, the reload it triggers moves the watch one step down.
        while (path == folders_.first() && !QFileInfo(above).isDir()) {
            const QString next = QFileInfo(above).absolutePath();
            // The root is its own parent; without this check the climb might not end.
            if (next == above)
                break;
            above = next;
        }
        if (QFileInfo(above).isDir())
            wanted << above;
        if (path == current)
            break;
    }
    // Folders can share a parent, which would otherwise be listed twice.
    wanted.removeDuplicates();
    // Only the difference is applied, so watches that stay are not interrupted. Qt drops a
    // directory that was deleted from this list, so one made again counts as unwatched and is
    // added anew.
    const QStringList watched = watcher_->directories();
    for (const QString &path : watched) {
        if (!wanted.contains(path))
            watcher_->removePath(path);
    }
    for (const QString &path : std::as_const(wanted)) {
        if (!watched.contains(path))
            watcher_->addPath(path);
    }
}

QStringList InboxWidgetWindow::watchedFolders() const
{
    // What the watcher actually holds, which can be less than `watch` asked for if a path was
    // refused or has since been removed.
    return watcher_->directories();
}

// Watching comes before reading: a change that falls between the two is still reported and brings
// another reading, where the reverse order could miss it until the timer fires.
void InboxWidgetWindow::reload()
{
    // The placeholder is made of constants: nothing is read or watched for it.
    if (!placeholder_)
        watch();
    auto snapshot = placeholder_
        ? std::optional<WidgetSnapshot>(InboxWidget::placeholder(QDateTime::currentDateTimeUtc()))
        : InboxWidget::readSnapshot(InboxWidget::currentFolder(folders_));
    auto *view = new InboxWidgetView(family_, std::move(snapshot), open_, this);
    if (view_) {
        layout()->replaceWidget(view_, view);
        view_->deleteLater();
    } else {
        layout()->addWidget(view);
    }
    view_ = view;
    // The family's size; the large one taller where a snapshot holds more rows than the
    // application writes.
    QSize size = InboxWidget::familySize(family_);
    // The zero width leaves 364 as it is, and the height can only grow: 364x300 with a hint of 330
    // becomes 364x330, while a hint of 250 changes nothing.
    if (family_ == WidgetFamily::large)
        size = size.expandedTo(QSize(0, view->sizeHint().height()));
    setFixedSize(size);
    // Every reading restarts the 900 seconds.
    if (!placeholder_)
        timer_.start();
}

void InboxWidgetWindow::showPlaceholder()
{
    // Set before `reload`, which would otherwise read the cache and start the timer again. Nothing
    // here clears it, so a later change of size redraws the sample at the new size.
    placeholder_ = true;
    timer_.stop();
    settle_.stop();
    reload();
}

void InboxWidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = TLPopupMenu::make(this);
    // The titles are only marked for translation here and translated when their action is added.
    // The family in use is left out of the menu.
    const std::pair<WidgetFamily, const char *> sizes[] = {
        {WidgetFamily::small, QT_TRANSLATE_NOOP("Widget", "Small")},
        {WidgetFamily::medium, QT_TRANSLATE_NOOP("Widget", "Medium")},
        {WidgetFamily::large, QT_TRANSLATE_NOOP("Widget", "Large")},
    };
    for (const auto &[family, title] : sizes) {
        if (family == family_)
            continue;
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const WidgetFamily chosen = family;
        menu->addAction(WidgetText::tr(title), this, [this, chosen] { setFamily(chosen); });
    }
    menu->addSeparator();
    menu->addAction(WidgetText::tr("Quit"), qApp, &QCoreApplication::quit);
    TLPopupMenu::popUp(menu, event->globalPos());
}

void InboxWidgetWindow::mousePressEvent(QMouseEvent *event)
{
    // Keeps the distance from the window's corner to the pointer, in screen coordinates. Pressed
    // at (510, 320) with the window at (500, 300), it is (10, 20); moving to (530, 330) then puts
    // the window at (520, 310). A left press on a link is taken by the link and starts no drag.
    dragFrom_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void InboxWidgetWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Frameless: the window moves by dragging its background.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - dragFrom_);
    QWidget::mouseMoveEvent(event);
}

} // namespace tolvane
