#include "app/design/sheet.h"

#include "app/design/field_text.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/pane_states.h"
#include "app/design/rule.h"
#include "app/design/scroll.h"
#include "app/design/write_state.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace tolvane {

namespace {

// A field one types into, shown and open to input: where a sheet's focus starts.
bool sheetTakesTyping(const QWidget *widget)
{
    return widget->isVisibleTo(widget->window()) && widget->isEnabled()
        && widget->focusPolicy() != Qt::NoFocus && TLKeyboard::typesText(widget);
}

// What a field one types into holds; none for anything else (or a field that only shows).
std::optional<QString> sheetTypedText(const QWidget *widget)
{
    if (!TLKeyboard::typesText(widget))
        return std::nullopt;
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return tlFieldText(plain);
    return qobject_cast<const QTextEdit *>(widget)->toPlainText();
}

// What waits for the open sheets' typed words (`whenNoneHoldsTypedWords`), in the order it came.
struct WaitingForWords {
    QPointer<QObject> context;
    std::function<void()> action;
};

QList<WaitingForWords> &waitingForWords()
{
    static QList<WaitingForWords> waiting;
    return waiting;
}

void runWhatWaited()
{
    QList<WaitingForWords> &waiting = waitingForWords();
    // Each in turn, asking again before the next: one may have opened a sheet.
    while (!waiting.isEmpty() && !TLSheet::holdingTypedWords()) {
        const WaitingForWords next = waiting.takeFirst();
        if (next.context)
            next.action();
    }
}

// After a sheet closed or went: on the next turn, once its close (the keys going back, its
// deletion with its page) is done.
void runWhatWaitedSoon()
{
    // A sheet may outlive the application object at the program's end.
    if (qApp && !waitingForWords().isEmpty())
        QMetaObject::invokeMethod(qApp, &runWhatWaited, Qt::QueuedConnection);
}

} // namespace

TLSheet::TLSheet(const QString &title, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    root_ = new QVBoxLayout(this);
    root_->setContentsMargins(0, 0, 0, 0);
    root_->setSpacing(0);
    root_->addStretch(1);

    footerRule_ = new TLRule(Qt::Horizontal, this);
    footerRule_->hide();
    root_->addWidget(footerRule_);
    footer_ = new TLFill(TL::sunkenBackground, this);
    footer_->setObjectName(QStringLiteral("sheetFooter"));
    buttons_ = new QHBoxLayout(footer_);
    buttons_->setSpacing(TLSpace::gapX::sm);
    buttons_->addStretch(1);
    footer_->hide();
    root_->addWidget(footer_);
    setFooter(Footer::plain);
}

TLSheet::~TLSheet()
{
    // Gone with its page while open: what waited for its words need wait no more.
    runWhatWaitedSoon();
}

TLSheet *TLSheet::holdingTypedWords()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *sheet = qobject_cast<TLSheet *>(window);
        if (sheet && sheet->isVisible() && sheet->holdsTypedWords())
            return sheet;
    }
    return nullptr;
}

void TLSheet::whenNoneHoldsTypedWords(QObject *context, std::function<void()> action)
{
    waitingForWords().append({context, std::move(action)});
    runWhatWaited();
}

void TLSheet::runWhatWaitsForTypedWords()
{
    runWhatWaited();
}

QWidget *TLSheet::frontOver(QWidget *window)
{
    QWidget *front = nullptr;
    for (QWidget *under = window; under;) {
        QWidget *over = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(top);
            if (!dialog || !dialog->isVisible() || !dialog->parentWidget()
                || dialog->parentWidget()->window() != under)
                continue;
            // Of two over one window, the modal one holds the keys.
            if (!over || (dialog->isModal() && !over->isModal()))
                over = dialog;
        }
        if (over)
            front = over;
        under = over;
    }
    return front;
}

void TLSheet::bringForward(QWidget *window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    QWidget *front = frontOver(window);
    if (!front)
        front = window;
    front->raise();
    front->activateWindow();
}

void TLSheet::present()
{
    deleteOnceClosed();
    open();
}

void TLSheet::deleteOnceClosed()
{
    connect(this, &QDialog::finished, this, &TLSheet::retire, Qt::UniqueConnection);
}

void TLSheet::setHeader(const TLSymbol &symbol, const QString &subtitle)
{
    delete header_;
    delete headerRule_;
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("sheetHeader"));
    auto *row = new QHBoxLayout(header_);
    row->setContentsMargins(TLInsets::sheetHeader);
    row->setSpacing(TLSpace::gapX::md);
    row->addWidget(new SymbolTile(symbol, TL::textSecondary, false, header_), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(TLSpace::gapY::xxs);
    titles->addStretch(1);
    title_ = new TLLabel(windowTitle(), TLFont::of(TLText::sectionTitle), TL::textPrimary, header_);
    title_->setObjectName(QStringLiteral("sheetTitle"));
    title_->setWordWrap(true);
    // A title that names a record by an unbroken run breaks inside it, within the sheet.
    title_->setBreaksWords(true);
    titles->addWidget(title_);
    auto *sub = new TLLabel(subtitle, TLFont::of(TLText::body), TL::textSecondary, header_);
    sub->setObjectName(QStringLiteral("sheetSubtitle"));
    sub->setWordWrap(true);
    sub->setVisible(!subtitle.isEmpty());
    titles->addWidget(sub);
    titles->addStretch(1);
    row->addLayout(titles, 1);
    root_->insertWidget(0, header_);
    headerRule_ = new TLRule(Qt::Horizontal, this);
    root_->insertWidget(1, headerRule_);
}

void TLSheet::setBody(QWidget *body, Body mode)
{
    if (bodyHolder_) {
        root_->removeWidget(bodyHolder_);
        bodyHolder_->deleteLater();
    } else {
        // The stretch that held the place.
        delete root_->takeAt(header_ ? 2 : 0);
    }
    body_ = body;
    bodyHolder_ = mode == Body::scrolling ? new TLScroll(body, this) : body;
    if (mode == Body::scrolling)
        static_cast<TLScroll *>(bodyHolder_)->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    else
        body->setParent(this);
    root_->insertWidget(header_ ? 2 : 0, bodyHolder_, 1);
}

void TLSheet::setFooter(Footer kind)
{
    const bool band = kind == Footer::band;
    footer_->setFill(band ? TL::sunkenBackground : TL::paneBackground);
    footerRule_->setVisible(band && !footer_->isHidden());
    footer_->setProperty("tlBand", band);
    setFooterInsets(band ? TLInsets::sheetBand : TLInsets::sheetButtons);
}

void TLSheet::setFooterInsets(const QMargins &insets)
{
    buttons_->setContentsMargins(insets);
}

void TLSheet::addFooterButton(QWidget *widget, Side side)
{
    widget->setParent(footer_);
    // Return belongs to the default button alone.
    if (auto *button = qobject_cast<QPushButton *>(widget))
        button->setAutoDefault(false);
    if (side == Side::left)
        buttons_->insertWidget(leftCount_++, widget);
    else
        buttons_->addWidget(widget);
    footer_->show();
    footerRule_->setVisible(footer_->property("tlBand").toBool());
}

TLButton *TLSheet::addCancel(const QString &title, const QString &objectName)
{
    cancel_ = new TLButton(title, {TLButtonStyle::Kind::secondary, TLButtonStyle::Size::regular});
    cancel_->setObjectName(objectName);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    addFooterButton(cancel_);
    return cancel_;
}

void TLSheet::setDefaultButton(TLButton *button)
{
    default_ = button;
    keepReturnForDefault();
    if (button)
        button->setDefault(true);
}

void TLSheet::keepReturnForDefault()
{
    // Qt makes a dialog's push buttons auto-default: the first one, or the last one focused,
    // would take Return typed in a line field ("Add question" under a question being typed). Only
    // the button given takes it; a focused button is still pressed by Return (TLKeyboard).
    for (QPushButton *each : findChildren<QPushButton *>()) {
        each->setAutoDefault(false);
        if (each != default_)
            each->setDefault(false);
    }
}

void TLSheet::setOpener(QWidget *widget)
{
    givenOpener_ = widget;
    // Before the sheet opens, it is taken as it does (the focus then is no longer the opener).
    if (isVisible())
        takeOpener(widget);
}

bool TLSheet::takeOpener(QWidget *widget)
{
    QWidget *place = parentWidget();
    if (!widget || !place || widget->window() != place->window())
        return false;
    opener_ = widget;
    openerPlace_ = TLKeyboard::keepFocus(place, widget);
    return true;
}

void TLSheet::setInitialFocus(QWidget *widget)
{
    initialFocus_ = widget;
}

bool TLSheet::isBusy() const
{
    return busy_ || (writes_ && writes_->isBusy());
}

bool TLSheet::holdsTypedWords() const
{
    for (const QWidget *field : findChildren<QWidget *>()) {
        const std::optional<QString> text = sheetTypedText(field);
        if (!text || !field->isVisibleTo(this))
            continue;
        const auto opened = std::find_if(openingText_.cbegin(), openingText_.cend(),
            [field](const auto &known) { return known.first == field; });
        if (opened == openingText_.cend() ? !text->trimmed().isEmpty() : *text != opened->second)
            return true;
    }
    return false;
}

void TLSheet::growToContent()
{
    if (QLayout *column = layout())
        column->activate();
    const int tall = std::max(hasHeightForWidth() ? heightForWidth(width()) : sizeHint().height(),
        minimumSizeHint().height());
    if (tall > height())
        resize(width(), tall);
}

void TLSheet::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    syncBusy();
}

void TLSheet::followWrites(WriteState *writes)
{
    if (writes_)
        disconnect(writes_, nullptr, this, nullptr);
    writes_ = writes;
    if (writes)
        connect(writes, &WriteState::busyChanged, this, &TLSheet::syncBusy);
    syncBusy();
}

void TLSheet::syncBusy()
{
    const bool busy = isBusy();
    if (busy == wasBusy_)
        return;
    wasBusy_ = busy;
    emit busyChanged(busy);
    if (!busy && retiring_)
        deleteLater();
}

void TLSheet::retire()
{
    if (retiring_)
        return;
    retiring_ = true;
    if (!isBusy())
        deleteLater();
}

void TLSheet::done(int result)
{
    const QPointer<QWidget> opener = opener_;
    opener_.clear();
    givenOpener_.clear();
    // Where the member was went meanwhile (a page that reloaded under the sheet, a button the
    // write turned off): what took its place, given before the window is active again, so it
    // does not take its first control first.
    const QPointer<QWidget> place = parentWidget();
    // A screen that landed the keys under the sheet meanwhile (a new ticket's list, a page read
    // again that kept them on the control built anew) keeps them, in view.
    QWidget *held = place ? place->window()->focusWidget() : nullptr;
    const bool openerTakes = opener && opener->isVisible() && opener->isEnabled();
    const bool keptUnder
        = !openerTakes && held && held != opener && held->isVisible() && held->isEnabled();
    if (keptUnder)
        openerPlace_ = {};
    const QPointer<QWidget> landing = keptUnder ? held
        : openerTakes || !openerPlace_.names.isEmpty()
        ? TLKeyboard::landingInPlace(place, openerPlace_, opener)
        : nullptr;
    if (landing && landing.data() != opener.data())
        landing->setFocus(Qt::OtherFocusReason);
    const TLKeyboard::KeptFocus kept = std::exchange(openerPlace_, {});
    QDialog::done(result);
    // Back where the member was, in view, unless the close itself took them elsewhere.
    if (landing && landing->isVisible() && landing->isEnabled()) {
        QWidget *now = QApplication::focusWidget();
        if (!now || now == this || isAncestorOf(now) || now->window() == landing->window())
            TLKeyboard::focusInView(landing);
        return;
    }
    // The content built again under the sheet shows on the next turn: the keys land in it then,
    // unless the person moved them meanwhile.
    if (!place || kept.names.isEmpty())
        return;
    const QPointer<QWidget> chosen = place->window()->focusWidget();
    QMetaObject::invokeMethod(
        place,
        [place, kept, chosen] {
            const QWidget *now = place->window()->focusWidget();
            if (now && now != chosen)
                return;
            if (QWidget *again = TLKeyboard::landingInPlace(place, kept))
                TLKeyboard::focusInView(again);
        },
        Qt::QueuedConnection);
}

void TLSheet::setVisible(bool visible)
{
    // Before Qt picks a default among the buttons as the sheet shows.
    if (visible)
        keepReturnForDefault();
    QDialog::setVisible(visible);
    // The window behind is watched while the sheet is open, for the keys (`eventFilter`).
    if (QWidget *behind = parentWidget() ? parentWidget()->window() : nullptr) {
        if (visible)
            behind->installEventFilter(this);
        else
            behind->removeEventFilter(this);
    }
    if (!visible)
        runWhatWaitedSoon();
}

bool TLSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The window behind activated while the sheet is open (a click on it, which a window manager
    // takes for a wish to type there): it takes no key then, so the keys go back to the sheet, or
    // to the question over it. On the next turn, once the activation is done.
    if (event->type() == QEvent::WindowActivate && isVisible() && isModal() && parentWidget()
        && watched == parentWidget()->window()) {
        QTimer::singleShot(0, this, [this] {
            QWidget *behind = parentWidget() ? parentWidget()->window() : nullptr;
            QWidget *front = behind && isVisible() ? frontOver(behind) : nullptr;
            if (front && front->isModal() && behind->isActiveWindow()) {
                front->raise();
                front->activateWindow();
            }
        });
    }
    return QDialog::eventFilter(watched, event);
}

void TLSheet::keyPressEvent(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier
        || (event->modifiers() == Qt::KeypadModifier && event->key() == Qt::Key_Enter);
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        // Only the default button given, never a button that made itself default on the way
        // (one added or focused since).
        if (default_ && default_->isVisible() && default_->isEnabled())
            default_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TLSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), TL::paneBackground.resolve(this));
}

void TLSheet::showEvent(QShowEvent *event)
{
    if (!takeOpener(givenOpener_)) {
        QWidget *holder = QApplication::focusWidget();
        if (holder && holder != this && !isAncestorOf(holder))
            opener_ = holder;
        else if (!opener_ && parentWidget())
            opener_ = parentWidget()->window()->focusWidget();
        if (parentWidget() && opener_)
            openerPlace_ = TLKeyboard::keepFocus(parentWidget(), opener_);
    }
    if (!event->spontaneous()) {
        openingText_.clear();
        for (QWidget *field : findChildren<QWidget *>()) {
            if (const std::optional<QString> text = sheetTypedText(field))
                openingText_.append({field, *text});
        }
    }
    QDialog::showEvent(event);
    QWidget *first = initialFocus_ ? initialFocus_.data() : firstField();
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

QWidget *TLSheet::firstField() const
{
    // In Tab order from the sheet itself, which is the order drawn and read.
    QWidget *widget = const_cast<TLSheet *>(this);
    for (int guard = 0; guard < 1000; ++guard) {
        widget = widget->nextInFocusChain();
        if (!widget || widget == this)
            break;
        if (isAncestorOf(widget) && sheetTakesTyping(widget))
            return widget;
    }
    return nullptr;
}

} // namespace tolvane
