/*
 * Builds the main window around a RootView and the help window around either the program's own
 * help content or a placeholder. The main window turns raw window events into two results: a
 * layout request recomputes its minimum size, and the first expose of its platform window leads to
 * a single firstFrameShown. The session restore starts in launch() rather than in the constructor,
 * so the RootView already follows the session by then. Both windows ask TLKeyboard for the next
 * Tab target before falling back to Qt's focus chain.
 */
#include "app/root/windows.h"

#include "app/design/appearance.h"
#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/metrics.h"
#include "app/design/sheet.h"
#include "app/design/text_size_root.h"
#include "app/root/app_context.h"
#include "app/root/root_style.h"
#include "app/root/root_text.h"
#include "app/root/root_view.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QShortcut>
#include <QtGui/QWindow>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

MainWindow::MainWindow(AppContext &context, QWidget *parent)
    : QMainWindow(parent), context_(context)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Tolvane"));
    resize(TLLayout::windowDefaultSize);
    setCentralWidget(new RootView(context_));
    TLTextSizeRoot::watch(this);
    syncMinimumSize();
}

bool MainWindow::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // A screen or the menu bar changed what it needs.
    if (event->type() == QEvent::LayoutRequest)
        syncMinimumSize();
    // The platform window exists once shown; its first expose is painted and flushed at once.
    if (event->type() == QEvent::Show && !watchingFrame_ && windowHandle()) {
        watchingFrame_ = true;
        // Expose events go to the QWindow, not to this widget, so a filter on the handle is what
        // sees them.
        windowHandle()->installEventFilter(this);
    }
    return handled;
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An expose event also arrives when a window stops being exposed, hence the isExposed() check.
    if (!framed_ && watched == windowHandle() && event->type() == QEvent::Expose
        && windowHandle()->isExposed()) {
        // The flag and the filter's removal keep later exposes from emitting the signal again.
        framed_ = true;
        watched->removeEventFilter(this);
        // The expose paints and flushes the frame after this filter; the signal comes after that.
        QTimer::singleShot(0, this, [this] { emit firstFrameShown(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::syncMinimumSize()
{
    const QWidget *menu = menuWidget();
    // isHidden() is about the menu bar itself, so the bar still counts while the whole window is
    // off screen.
    const int above = menu && !menu->isHidden() ? menu->sizeHint().height() : 0;
    // With a minimum of 960×600 and a menu bar 30 high the floor is 960×630. Content asking for
    // 1100×500 then gives 1100×630, as expandedTo() takes the larger of each dimension.
    const QSize floor = TLLayout::windowMinSize + QSize(0, above);
    // What the menu bar and the content ask for, as the window's own layout adds them up.
    setMinimumSize(layout()->totalMinimumSize().expandedTo(floor));
}

RootView *MainWindow::root() const
{
    return qobject_cast<RootView *>(centralWidget());
}

void MainWindow::launch()
{
    if (launched_)
        return;
    // Set before either task starts, so a call made while they are starting returns at once.
    launched_ = true;
    tl::launch(this)(context_.restore(), "session restore");
    tl::launch(this)(context_.checkForUpdates(), "update check");
}

void MainWindow::bringForward()
{
    TLSheet::bringForward(this);
}

bool MainWindow::focusNextPrevChild(bool next)
{
    if (QWidget *target = TLKeyboard::nextInOrder(this, next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QMainWindow::focusNextPrevChild(next);
}

HelpWindow::HelpWindow(AppContext &context, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("help"));
    setWindowTitle(RootText::tr("Tolvane Help"));
    resize(RootStyle::helpWindowSize);
    // Dark whatever the desktop's appearance.
    TLAppearance::pinDark(this);
    setAutoFillBackground(true);
    // Registered before the content is made, so a help factory that asks the context for the help
    // window finds this one.
    context.setHelpWindow(this);
    // A window of its own beside the main one: Escape and the desktop's close keys put it away.
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close)
            + QList<QKeySequence>{QKeySequence(Qt::Key_Escape)}) {
        auto *closing = new QShortcut(keys, this);
        // Limited to this window, so Escape pressed in the main window does not close the help.
        closing->setContext(Qt::WindowShortcut);
        connect(closing, &QShortcut::activated, this, &QWidget::close);
    }
    TLTextSizeRoot::watch(this);
    if (context.screens().help) {
        setCentralWidget(context.screens().help(context, *this));
        return;
    }
    setCentralWidget([] {
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("helpContent"));
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(TLInsets::page);
        layout->setSpacing(RootStyle::pageGap);
        // This stretch and its equal below the detail keep the two labels vertically centred.
        layout->addStretch(1);
        auto *title = new TLLabel(RootText::tr("Tolvane Help"), TLFont::title());
        title->setAlignment(Qt::AlignCenter);
        layout->addWidget(title);
        auto *detail = new TLLabel(
            RootText::tr("Help articles will be listed here."), TLFont::body(), TL::textSecondary);
        detail->setAlignment(Qt::AlignCenter);
        layout->addWidget(detail);
        layout->addStretch(1);
        return content;
    }());
}

bool HelpWindow::focusNextPrevChild(bool next)
{
    if (QWidget *target = TLKeyboard::nextInOrder(this, next)) {
        target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Reached when TLKeyboard has no target to offer; Qt's own order then decides.
    return QMainWindow::focusNextPrevChild(next);
}

} // namespace tolvane
