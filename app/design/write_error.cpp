#include "app/design/write_error.h"

#include "app/design/accessibility.h"
#include "app/design/font.h"
#include "app/design/into_view.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/symbol_view.h"
#include "app/design/write_state.h"

#include <QtCore/QEvent>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

constexpr qreal writeErrorTextSize = 12.5;

// What a listener heard of the words one owner showed, each known by its key: a WriteState's by
// the attempt they belong to and their text, so that every line showing that attempt's words (its
// page's and its sheet's, a row built anew around them) says them once between them; a line of its
// own by their text. Found among the owner's children by its name: it has no meta-object of its
// own to be told apart by.
class HeardWords : public QObject {
public:
    static HeardWords *of(QObject *owner)
    {
        auto *heard = owner->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        return heard ? static_cast<HeardWords *>(heard) : new HeardWords(owner);
    }

    QSet<QString> keys;

private:
    explicit HeardWords(QObject *owner) : QObject(owner) { setObjectName(name()); }
    static QString name() { return QStringLiteral("tlHeardWords"); }
};

// Whether words `line` shows now reach a listener: it shows, and its window is the one the person
// is in. A reader drops what a window behind the active one says (a sheet shown with words
// already in it, said before it took the keys from the window under it), so such words wait
// until their window is active. With none of the program's windows active (the program in the
// background), they are said where they show.
bool heardWhereShown(const QWidget *line)
{
    if (!line->isVisible())
        return false;
    const QWidget *active = QApplication::activeWindow();
    return !active || active == line->window();
}

// The words a line shows that wait to be said until it comes on screen, in the window the person
// is in.
class UnsaidWords : public QObject {
public:
    struct Word {
        QPointer<QObject> owner;
        QString key;
        QString text;
    };

    static UnsaidWords *of(QWidget *line)
    {
        auto *unsaid = line->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly);
        return unsaid ? static_cast<UnsaidWords *>(unsaid) : new UnsaidWords(line);
    }

    QList<Word> words;

    // Says the words of `words` their owners have not had heard yet, together: a reader given
    // several in one moment says only the last.
    void say()
    {
        QStringList said;
        for (const Word &word : std::as_const(words)) {
            if (!word.owner)
                continue;
            HeardWords *heard = HeardWords::of(word.owner);
            if (heard->keys.contains(word.key))
                continue;
            heard->keys.insert(word.key);
            said.append(word.text);
        }
        words.clear();
        if (!said.isEmpty())
            TLAccessible::announceInWindow(static_cast<QWidget *>(parent()), said.join(u'\n'));
    }

    // Says them where they reach a listener, else as they come to.
    void sayWhenHeard()
    {
        auto *line = static_cast<QWidget *>(parent());
        if (words.isEmpty())
            return;
        if (heardWhereShown(line)) {
            say();
            return;
        }
        // A line not placed yet waits for its own Show.
        QWidget *window = line->window();
        if (window != line && window != window_) {
            if (window_)
                window_->removeEventFilter(this);
            window_ = window;
            window_->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show && watched == parent())
            || (type == QEvent::WindowActivate && watched == window_))
            sayWhenHeard();
        return false;
    }

private:
    explicit UnsaidWords(QWidget *line) : QObject(line)
    {
        setObjectName(name());
        line->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("tlUnsaidWords"); }

    QPointer<QWidget> window_; // the window whose activation they wait for
};

// Says each of `words` (its key and text) that `owner` has not had heard yet: now where `line`
// shows, else as it comes on screen. What `line` waited to say before is no longer what it shows.
void hearWords(QWidget *line, QObject *owner, const QList<std::pair<QString, QString>> &words)
{
    UnsaidWords *unsaid = UnsaidWords::of(line);
    unsaid->words.clear();
    for (const auto &[key, text] : words)
        unsaid->words.append({owner, key, text});
    unsaid->sayWhenHeard();
}

} // namespace

void sayWords(QWidget *line, const std::optional<QString> &words)
{
    if (!line)
        return;
    TLAccessible::setToldAlert(line, words.value_or(QString()));
    if (!words || words->isEmpty()) {
        // Shown again after none, they are new to the person again.
        HeardWords::of(line)->keys.clear();
        hearWords(line, line, {});
        return;
    }
    hearWords(line, line, {{*words, *words}});
}

void hearAnew(QWidget *line)
{
    if (line)
        HeardWords::of(line)->keys.clear();
}

void offerAgain(QWidget *control, QWidget *words, bool shown)
{
    static constexpr char offered[] = "tlOfferedAgain";
    if (!control)
        return;
    if (shown && words) {
        control->setProperty(offered, true);
        TLKeyboard::setDecisionItem(control, {words});
        TLKeyboard::bringIntoView(control, TLKeyboard::Keys::leftWhereTheyAre);
    } else if (control->property(offered).toBool()) {
        // Once offered again it stays a decision item; only the words it waited on went.
        control->setProperty(offered, false);
        TLKeyboard::setDecisionItem(control);
    }
}

WriteError::WriteError(WriteState *state, Words words, QWidget *parent)
    : WriteError(state, std::move(words), true, parent)
{ }

WriteError::WriteError(WriteState *state, Words words, Tells tells, QWidget *parent)
    : WriteError(state, std::move(words), true, parent, std::move(tells))
{ }

WriteError::WriteError(WriteState *state, Words words, bool telling, QWidget *parent, Tells tells)
    : QWidget(parent),
      follows_(state != nullptr),
      state_(state),
      words_(std::move(words)),
      tells_(std::move(tells)),
      telling_(telling)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::s5);
    row->addWidget(
        new TLSymbolView("exclamationmark.triangle"_sym, writeErrorTextSize, TL::dangerText), 0,
        Qt::AlignTop);
    auto *label = new TLLabel({}, TLFont::font(writeErrorTextSize), TL::dangerText);
    label->setObjectName(QStringLiteral("writeError"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_ = label;
    row->addWidget(label_, 1);
    if (state_) {
        connect(state_, &WriteState::errorChanged, this, &WriteError::sync);
        // A press on the control offered again while its write runs would be a second write; it
        // counts anew once that write came back (TLKeyboard::setDeciding).
        connect(state_, &WriteState::busyChanged, this, [this] {
            if (!state_)
                return;
            if (offered_)
                TLKeyboard::setDeciding(offered_, state_->isBusy());
            for (const QPointer<QWidget> &control : std::as_const(named_)) {
                if (control && control != offered_)
                    TLKeyboard::setDeciding(control, state_->isBusy());
            }
        });
    }
    sync();
}

bool WriteError::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Qt sends ParentChange before it settles the placed line's own visibility: shown then, a line
    // would end marked hidden yet still drawn, and no later hide() would take it away. It is
    // shown, or hidden, once the placing is over.
    if (event->type() == QEvent::ParentChange)
        QMetaObject::invokeMethod(this, &WriteError::sync, Qt::QueuedConnection);
    return handled;
}

void WriteError::offers(QWidget *control, UnsureWords words)
{
    if (offered_ && offered_ != control)
        TLKeyboard::setDeciding(offered_, false);
    offered_ = control;
    unsureWords_ = std::move(words);
    sync();
    if (offered_ && state_)
        TLKeyboard::setDeciding(offered_, state_->isBusy());
}

void WriteError::offers(const QString &name, QWidget *control)
{
    named_.insert(name, control);
    sync();
    if (control && state_)
        TLKeyboard::setDeciding(control, state_->isBusy());
}

void WriteError::sync()
{
    if (!follows_) {
        if (label_->text().isEmpty())
            hide();
        return; // told, not following: it shows what it was told last
    }
    // Each failure of the writes that overlapped is told in its own attempt's words, beside the
    // control that attempt offers again: one ending later words nothing of another.
    QStringList said;
    QList<std::pair<QString, QString>> heard; // each attempt's words, by the attempt
    QList<QPointer<QWidget>> offering;
    if (telling_ && state_) {
        for (const WriteState::Failed &failed : state_->failures()) {
            if (tells_ && !tells_(failed))
                continue;
            const APIError &error = failed.failure.error;
            const std::optional<stores::Unsure> &unsure = failed.failure.unsure;
            const UnsureWords &words = failed.offer.words ? failed.offer.words : unsureWords_;
            if (!unsure || !words) {
                const QString plain = words_ ? words_(error) : error.message();
                if (!said.contains(plain)) { // the same words again say nothing new
                    said.append(plain);
                    heard.append({QString::number(failed.attempt) + u':' + plain, plain});
                }
                continue;
            }
            said.append(words(error, *unsure));
            heard.append(
                {QString::number(failed.attempt) + u':' + said.constLast(), said.constLast()});
            // Told at the deadline, the read after it still under way: nothing is offered again
            // before that read concluded.
            if (failed.interim)
                continue;
            QWidget *control = failed.offer.control.isEmpty()
                ? offered_.data()
                : named_.value(failed.offer.control).data();
            if (control && !offering.contains(control))
                offering.append(control);
        }
    }
    put(said.isEmpty() ? std::nullopt : std::optional(said.join(QLatin1Char('\n'))), offering);
    // Said once for the state, by whichever of its lines shows them first: a row built anew
    // around words already heard, or a sheet telling what its page told, says nothing.
    TLAccessible::setToldAlert(this, label_->text());
    if (state_)
        hearWords(this, state_, heard);
}

void WriteError::tell(const std::optional<QString> &words, QWidget *offered)
{
    QList<QPointer<QWidget>> offering;
    if (words && offered)
        offering.append(offered);
    put(words, offering);
    sayWords(this, words);
}

void WriteError::put(const std::optional<QString> &error, const QList<QPointer<QWidget>> &offering)
{
    for (const QPointer<QWidget> &control : std::as_const(shownOffers_)) {
        if (control && !offering.contains(control))
            offerAgain(control, this, false);
    }
    shownOffers_ = offering;
    label_->setText(error.value_or(QString()));
    if (!error)
        hide();
    else if (!isWindow() || isVisible())
        show(); // a line without a parent yet shows once it is placed, not as a window
    // Marked once the words stand where they show, so they are brought into view with it.
    for (const QPointer<QWidget> &control : offering)
        offerAgain(control, this, true);
}

} // namespace tolvane
