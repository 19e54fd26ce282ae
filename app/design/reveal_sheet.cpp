#include "app/design/reveal_sheet.h"

#include "app/design/copy_button.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/secret_clipboard.h"
#include "app/design/texts.h"

#include <QtCore/QEvent>
#include <QtCore/QMimeData>
#include <QtCore/QtMath>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

constexpr QSize revealMinimumSize{460, 240};
constexpr int revealSecretPadding = 10;
constexpr int revealPagePadding = TLSpace::s20;

// The secret: read-only, selectable, wrapped anywhere (a key has no spaces), exactly as tall as
// its lines. Whatever of it leaves by the box's own copy (Ctrl+C, its menu, the selection, a drag)
// goes as a copy of `clipboard`'s.
class RevealSecretView : public QTextEdit {
public:
    RevealSecretView(const QString &secret, SecretClipboard *clipboard) : clipboard_(clipboard)
    {
        setObjectName(QStringLiteral("revealSecret"));
        setUndoRedoEnabled(false);
        setAcceptRichText(false);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        TLFont::set(this, TLFont::font(14, QFont::Normal, TLFont::Design::monospaced));
        document()->setDocumentMargin(0);
        // The box behind is the background; text colours follow the application palette.
        QPalette own;
        own.setColor(QPalette::Base, Qt::transparent);
        setPalette(own);
        viewport()->setAutoFillBackground(false);
        setPlainText(secret);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

    QMimeData *createMimeDataFromSelection() const override
    {
        // Plain text only: the rich copy would carry the secret a second time, unmarked.
        return clipboard_->marked(textCursor().selection().toPlainText());
    }

private:
    void fitHeight()
    {
        const int height
            = std::max(QFontMetrics(font()).height(), qCeil(document()->size().height()))
            + 2 * frameWidth();
        if (height != this->height())
            setFixedHeight(height);
    }

    SecretClipboard *clipboard_;
};

// The secret's box, which draws the focus ring when the secret has the keyboard's focus.
class RevealSecretBox : public QWidget {
public:
    explicit RevealSecretBox(QWidget *content) : content_(content)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(
            revealSecretPadding, revealSecretPadding, revealSecretPadding, revealSecretPadding);
        layout->addWidget(content);
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == content_
            && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
            update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        tlOutlined(painter, QRectF(rect()), TLRadius::r8, TL::fillSubtle.resolve(this),
            QColor(Qt::transparent));
        if (TLFocus::visible(content_))
            TLFocus::paintRing(painter, QRectF(rect()), TLRadius::r8, this);
    }

private:
    QWidget *content_;
};

} // namespace

RevealSheet::RevealSheet(
    const QString &title, const QString &secret, const QString &note, QWidget *parent)
    : TLSheet(title, parent)
{
    setMinimumSize(revealMinimumSize);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(revealPagePadding, revealPagePadding, revealPagePadding, 0);
    column->setSpacing(TLSpace::s12);

    auto *noteLabel = new TLLabel(note, TLFont::body(), TL::textSecondary);
    noteLabel->setWordWrap(true);
    column->addWidget(noteLabel);
    clipboard_ = new SecretClipboard(this);
    secret_ = new RevealSecretView(secret, clipboard_);
    // Named by what it holds ("API key"), read-only text a screen reader can read out.
    secret_->setAccessibleName(title);
    column->addWidget(new RevealSecretBox(secret_));
    copy_ = new CopyButton(secret, DesignText::tr("Copy"));
    copy_->setObjectName(QStringLiteral("revealCopy"));
    copy_->setSecret(true);
    copy_->setAutoDefault(false);
    column->addWidget(copy_, 0, Qt::AlignLeft);
    column->addStretch();
    setBody(body);

    setFooterInsets({revealPagePadding, TLSpace::s12, revealPagePadding, revealPagePadding});
    done_ = new TLButton(
        DesignText::tr("Done"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    done_->setObjectName(QStringLiteral("revealDone"));
    connect(done_, &QAbstractButton::clicked, this, [this] {
        if (TLKeyboard::decide(done_))
            accept();
    });
    addFooterButton(done_);
    setDefaultButton(done_);
    // Focus starts on "Done", so no text caret blinks inside the secret.
    setInitialFocus(done_);
    // The secret shows only here: the rest of the double press that made it (a second Return on
    // Create or Rotate) would close it unread. Done (its click, Return, a screen reader's press),
    // Escape and the window's close button take no press before the secret was in view as long
    // as a decision's words are.
    TLKeyboard::setDecisionItem(done_, {secret_});
    if (parent) {
        window_ = parent->window();
        window_->installEventFilter(this);
    }
}

RevealSheet *RevealSheet::present(
    QWidget *parent, const QString &title, const QString &secret, const QString &note)
{
    auto *sheet = new RevealSheet(title, secret, note, parent);
    sheet->TLSheet::present();
    return sheet;
}

void RevealSheet::setClock(async::Clock &clock)
{
    clipboard_->setClock(clock);
    copy_->setClock(clock);
}

QString RevealSheet::shownSecret() const
{
    return secret_->toPlainText();
}

bool RevealSheet::eventFilter(QObject *watched, QEvent *event)
{
    // The window under the sheet closing (not minimised: that hide is the desktop's) ends the
    // sheet with it, so the secret does not stay on screen, or on the clipboard, without it.
    if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous() && isVisible())
        reject();
    return TLSheet::eventFilter(watched, event);
}

void RevealSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel) && !TLKeyboard::decide(done_)) {
        event->accept();
        return;
    }
    TLSheet::keyPressEvent(event);
}

void RevealSheet::closeEvent(QCloseEvent *event)
{
    // The desktop's close button; a close the program asks for (quitting) closes at once.
    if (event->spontaneous() && isVisible() && !TLKeyboard::decide(done_)) {
        event->ignore();
        return;
    }
    TLSheet::closeEvent(event);
}

void RevealSheet::done(int result)
{
    // Closing drops the secret: nothing of it stays in the sheet, however long the sheet
    // object lives on.
    secret_->clear();
    clipboard_->clear();
    copy_->clearFromClipboard();
    copy_->clearCopyText();
    TLSheet::done(result);
}

} // namespace tolvane
