/*
 * Hands a URL over and learns, through a callback, whether something took it. A set opener decides
 * alone and at once; otherwise a handler program runs as a child process and its exit decides,
 * with the toolkit's own call as the fallback. The opener and the handler's name are shared by the
 * whole process and read anew at each hand-over, so a change counts from the next one. When the
 * answer is no, `open` hangs a popover from the anchor widget, and that popover is later found
 * again only by its parent and object name.
 */
#include "app/design/desktop_open.h"

#include "app/design/accessibility.h"
#include "app/design/color.h"
#include "app/design/copy_button.h"
#include "app/design/error_banner.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/popover.h"
#include "app/design/texts.h"

#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

constexpr int desktopNoticePadding = TLSpace::s12;
constexpr int desktopNoticeWidth = 300;
// A path or address has no spaces to wrap at: it breaks anywhere, over at most this many lines.
constexpr int desktopNoticeAddressLines = 6;

TLDesktop::Opener &desktopOpener()
{
    static TLDesktop::Opener opener;
    return opener;
}

QString &desktopHandler()
{
    static QString program;
    return program;
}

// The handler's answer, while `context` lives. The toolkit's own hand-over takes the handler
// for answered once it started it, so the handler runs here: its exit is the answer. It ends with
// the program at the latest (a browser it started stays open); its output goes nowhere.
void desktopHandOver(
    const QUrl &url, const QPointer<QObject> &context, std::function<void(bool)> answered)
{
    // Both signal handlers below hold a copy of this, so the check for a living `context` happens
    // when the answer comes, not when the hand-over starts. A context that is null from the start
    // is never answered.
    const auto answer = [context, answered](bool taken) {
        if (context && answered)
            answered(taken);
    };
    // The toolkit runs xdg-open on a desktop's display only; elsewhere (offscreen) it answers
    // itself.
    QString chosen = desktopHandler();
    const QString platform = QGuiApplication::platformName();
    // A handler set by name wins on any platform. The prefix test also takes names such as
    // "wayland-egl".
    if (chosen.isEmpty()
        && (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))))
        chosen = QStringLiteral("xdg-open");
    // A name that is not found gives an empty path, so a missing program takes the same way as
    // none chosen: the toolkit answers before this function returns.
    const QString program = chosen.isEmpty() ? QString() : QStandardPaths::findExecutable(chosen);
    if (program.isEmpty()) {
        answer(QDesktopServices::openUrl(url));
        return;
    }
    // The application owns the process, not `context`: destroying a running QProcess kills its
    // program, and a closed panel must not stop a browser that is just starting.
    auto *handler = new QProcess(QCoreApplication::instance());
    handler->setProgram(program);
    handler->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : QString::fromUtf8(url.toEncoded())});
    // Without the null devices QProcess would open pipes and collect output that no one reads.
    handler->setStandardInputFile(QProcess::nullDevice());
    handler->setStandardOutputFile(QProcess::nullDevice());
    handler->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(handler, &QProcess::finished, handler,
        [handler, answer](int code, QProcess::ExitStatus status) {
            handler->deleteLater();
            // A crashed handler counts as a refusal whatever its code says, hence the test of the
            // status too.
            answer(status == QProcess::NormalExit && code == 0);
        });
    QObject::connect(handler, &QProcess::errorOccurred, handler,
        [handler, answer](QProcess::ProcessError error) {
            // A failed start is the one error that `finished` does not follow. A crash is reported
            // here and there, so answering it here would call `answered` twice.
            if (error != QProcess::FailedToStart)
                return;
            // Deleted later because the process is still emitting this signal.
            handler->deleteLater();
            answer(false);
        });
    // Started after both connections, since a failed start may be reported from within this call.
    handler->start();
}

void desktopHand(const QUrl &url, QObject *context, std::function<void(bool)> answered)
{
    if (const TLDesktop::Opener &opener = desktopOpener()) {
        const bool taken = opener(url);
        if (answered)
            answered(taken);
        return;
    }
    desktopHandOver(url, QPointer<QObject>(context), std::move(answered));
}

// What did not open, as the notice says it and what its button copies.
struct DesktopUnopened {
    QString sentence;
    QString shown;
    QString copyTitle;
};

// Picks the words by what was asked for. A local file is tested first and shows its plain path;
// web and mail addresses get their own sentence, and every other scheme the general one.
DesktopUnopened desktopUnopened(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (url.isLocalFile()) {
        return {DesignText::tr(
                    "No file manager opened the folder. Copy its path and open it yourself."),
            url.toLocalFile(), DesignText::tr("Copy path")};
    }
    const QString address = url.toString();
    const QString copy = DesignText::tr("Copy link");
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return {DesignText::tr("No browser opened the link. Copy it and open it in your browser."),
            address, copy};
    }
    if (scheme == QLatin1String("mailto")) {
        return {
            DesignText::tr("No mail program opened the message. Copy the link and open it in your "
                           "mail program."),
            address, copy};
    }
    return {DesignText::tr("Nothing on this computer opened the link. Copy it and open it "
                           "yourself."),
        address, copy};
}

// Where a notice without a control of its own hangs: the window's menu bar, else the window.
QWidget *desktopFallbackAnchor()
{
    // Null while no window of the application is active; `open` then hands over without a notice,
    // and `say` does nothing.
    QWidget *window = QApplication::activeWindow();
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        if (QWidget *bar = main->menuWidget(); bar && bar->isVisible())
            return bar;
    }
    return window;
}

// A notice of an earlier try goes: the next one says afresh.
void desktopDropNotice(QWidget *from)
{
    if (TLPopover *earlier = TLDesktop::notice(from)) {
        // `deleteLater` leaves the old popover a child of `from` until the event loop runs.
        // Without its name, `notice` no longer finds it in the meantime.
        earlier->setObjectName(QString());
        earlier->close();
        earlier->deleteLater();
    }
}

// `said` becomes a child of `content` through the layout. The popover has to be a direct child of
// `from`, as `notice` looks nowhere else.
void desktopShowNotice(QWidget *said, QWidget *from)
{
    auto *content = new QWidget;
    auto *padded = new QVBoxLayout(content);
    padded->setContentsMargins(TLInsets::all(desktopNoticePadding));
    padded->addWidget(said);
    content->setFixedWidth(desktopNoticeWidth);
    auto *shown = new TLPopover(content, from);
    shown->setObjectName(QStringLiteral("unopenedNotice"));
    shown->popUp();
}

} // namespace

namespace TLDesktop {

void setOpener(Opener opener)
{
    desktopOpener() = std::move(opener);
}

void setHandler(QString program)
{
    desktopHandler() = std::move(program);
}

TLPopover *notice(const QWidget *anchor)
{
    // Direct children only: a notice hanging from a button inside a window is the button's, and
    // asking for the window's does not find it.
    return anchor ? anchor->findChild<TLPopover *>(
               QStringLiteral("unopenedNotice"), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

// The returned widget has no parent, so the caller must place it or delete it. The labels come
// under it when the column takes them.
QWidget *unopenedContent(const QUrl &url)
{
    const DesktopUnopened unopened = desktopUnopened(url);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("linkNotOpened"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(TLSpace::gapY::sm);
    auto *sentence = new TLLabel(unopened.sentence, TLFont::of(TLText::body), TL::textPrimary);
    sentence->setObjectName(QStringLiteral("linkNotOpenedText"));
    sentence->setWordWrap(true);
    TLAccessible::setAlert(sentence, sentence->text());
    column->addWidget(sentence);
    auto *shown
        = new ClampedText(unopened.shown, TLFont::of(TLText::body), desktopNoticeAddressLines);
    shown->setObjectName(QStringLiteral("linkNotOpenedAddress"));
    shown->setColor(TL::textSecondary);
    column->addWidget(shown);
    // The button gets the whole address, also where the text above it is cut to its last allowed
    // line.
    auto *copy = new CopyButton(unopened.shown, unopened.copyTitle, content);
    copy->setObjectName(QStringLiteral("linkNotOpenedCopy"));
    column->addWidget(copy, 0, Qt::AlignLeft);
    return content;
}

void hand(const QUrl &url, QObject *context, std::function<void(bool taken)> answered)
{
    desktopHand(url, context, std::move(answered));
}

void open(const QUrl &url, QWidget *anchor)
{
    QWidget *from = anchor ? anchor : desktopFallbackAnchor();
    // Dropped before the hand-over, which may answer at once: dropping afterwards would take away
    // the notice just shown.
    desktopDropNotice(from);
    if (!from) {
        desktopHand(url, nullptr, {});
        return;
    }
    // `from` is held as a plain pointer. It is also the context, so a handler's late answer
    // reaches this only while the widget lives.
    desktopHand(url, from, [from, url](bool taken) {
        if (!taken)
            desktopShowNotice(unopenedContent(url), from);
    });
}

void say(const QString &sentence, QWidget *anchor)
{
    QWidget *from = anchor ? anchor : desktopFallbackAnchor();
    if (!from)
        return;
    desktopDropNotice(from);
    auto *text = new TLLabel(sentence, TLFont::of(TLText::body), TL::textPrimary);
    text->setObjectName(QStringLiteral("linkNotOpenedText"));
    text->setWordWrap(true);
    TLAccessible::setAlert(text, sentence);
    desktopShowNotice(text, from);
}

} // namespace TLDesktop

} // namespace tolvane
