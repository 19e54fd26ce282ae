/*
 * Builds the sign-in screen, an introduction beside or above a card, and takes the card through a
 * browser sign-in or an e-mailed code. What the card shows follows from flow_, form_ and error_:
 * handlers change them, and refresh() turns them into the visible page, texts and button states. A
 * column whose contents change size reaches eventFilter(), which queues applyLayout(). There
 * configure() sets widths and visible pieces, neededHeight() measures and place() positions, in
 * that order, since heights are measured at the widths just set. The two coroutines at the end
 * send the requests and check after each wait that the view still exists.
 */
#include "app/signin/signin_view.h"

#include "app/design/animated_mark.h"
#include "app/design/appearance.h"
#include "app/design/font.h"
#include "app/design/intro_motion.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/motion.h"
#include "app/design/text_size.h"
#include "app/design/transitions.h"
#include "app/signin/aurora_background.h"
#include "app/signin/bottom_up_headline.h"
#include "app/signin/code_boxes.h"
#include "app/signin/entrance_step.h"
#include "app/signin/feature_chip.h"
#include "app/signin/signin_style.h"
#include "app/signin/signin_text.h"
#include "app/signin/signin_widgets.h"
#include "app/signin/typing_line.h"
#include "client/identity.h"
#include "client/transport/api_error.h"
#include "client/transport/platform.h"
#include "core/session/session.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>
#include <exception>

namespace tolvane {

using namespace literals;

namespace {

// Kept free on both sides when configure() works out the room: a stacked window 400 wide leaves
// 360, so the form is 360 wide instead of its full 420.
constexpr int signInSideMargin = 20;
// Used between the columns only when they stand side by side; stacked columns take the level's own
// spacing.
constexpr int signInColumnGap = 56;
constexpr int signInFormWidth = 420;

// A block with empty space above it, for the pieces that stand a little apart from the one
// before them.
QWidget *signInPadded(QWidget *block, int top, Qt::Alignment alignment = Qt::AlignHCenter)
{
    // The block becomes the holder's child, and the holder goes back without a parent. An empty
    // alignment lets the block fill the holder's width, which a wrapping label needs; a centred
    // one keeps its own width.
    auto *holder = new QWidget;
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, top, 0, 0);
    column->setSpacing(0);
    column->addWidget(block, 0, alignment);
    return holder;
}

// Installs the layout on `page`, which then owns it, so the page must not have one yet. The
// margins are zero because the outer distances are added elsewhere: by the card's insets and by
// place().
QVBoxLayout *signInColumn(QWidget *page, int spacing)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

// The container of both columns. Behind them it draws what reaches past their blocks: the glow
// and shadow of the mark and the shadow of the card, following their entrance.
class SignInContent : public QWidget {
public:
    using QWidget::QWidget;

    // Both sizes of the mark, owned by the introduction column and not by this list. The view
    // fills it once the columns are built.
    QList<EntranceStep *> markSteps;
    // Null until the view sets it, so painting before that draws no card shadow.
    EntranceStep *cardStep = nullptr;

protected:
    // A parent paints before its children, so what is drawn here lies behind both columns and
    // isn't cut off at their edges.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        for (EntranceStep *step : markSteps) {
            if (step->isVisible())
                paintMark(painter, step);
        }
        if (cardStep && cardStep->isVisible())
            paintCardShadow(painter);
    }

private:
    // Where the step appears at this moment, in this widget's coordinates. The entrance's offset
    // isn't part of the widget's geometry and is added here: a step at y 100 with an offset of 12
    // is drawn for at 112. mapTo() requires this widget to be an ancestor of the step.
    QRectF placed(EntranceStep *step, EntranceStep::Frame frame) const
    {
        return QRectF(QRectF(step->rect()).translated(step->mapTo(this, QPoint(0, 0))))
            .translated(0, frame.offset);
    }

    void paintMark(QPainter &painter, EntranceStep *step)
    {
        auto *block = qobject_cast<SignInMarkBlock *>(step->block());
        if (!block)
            return;
        const EntranceStep::Frame frame = step->currentFrame();
        // At zero opacity there is nothing to draw, so the glow and shadow aren't even asked for.
        if (frame.opacity <= 0)
            return;
        const QPointF centre = placed(step, frame).center();
        const qreal ratio = devicePixelRatioF();
        painter.save();
        painter.setOpacity(frame.opacity);
        // Half the diameter to the left and up puts the glow's middle on the mark's centre.
        const qreal r = block->glowDiameter() / 2;
        painter.drawPixmap(centre - QPointF(r, r), block->glow(ratio));

        const AnimatedMark *mark = block->mark();
        const qreal side = mark->tileSize();
        // The shadow's image reaches this far past the tile on each side, and the drawing position
        // allows for it. With a tile of 80 the image starts 64 left of the centre and 56 above it:
        // 40 + 24, less the 8 by which the shadow hangs lower.
        const qreal blur = 24;
        // setOpacity() replaces the earlier value instead of multiplying with it, so the
        // entrance's opacity is written into the product again.
        painter.setOpacity(frame.opacity * AnimatedMark::frame(1, true).opacity);
        painter.drawPixmap(
            centre + QPointF(-side / 2 - blur, -side / 2 - blur + 8), block->shadow(blur, ratio));
        painter.restore();
    }

    void paintCardShadow(QPainter &painter)
    {
        const EntranceStep::Frame frame = cardStep->currentFrame();
        if (frame.opacity <= 0)
            return;
        const QRectF card = placed(cardStep, frame);
        const qreal blur = 40;
        const qreal ratio = devicePixelRatioF();
        // Kept while the card keeps its size: the blur is costly to make.
        if (cardShadow_.isNull() || cardShadowFor_ != card.size()
            || cardShadow_.devicePixelRatio() != ratio) {
            // The pixel ratio is part of the check too, since a window moved to a screen of
            // another density needs a new image. Position and opacity are not: they change during
            // the entrance, and the same image is drawn with them.
            cardShadow_ = introShadow(card.size(), SignInCard::radius,
                TL::brand::at(TL::brand::shade, 0.55), blur, ratio);
            cardShadowFor_ = card.size();
        }
        painter.save();
        painter.setOpacity(frame.opacity);
        // The image is larger than the card by the blur on each side. Its corner goes 40 to the
        // left but only 16 up, because the shadow hangs 24 lower than the card.
        painter.drawPixmap(card.topLeft() + QPointF(-blur, -blur + 24), cardShadow_);
        painter.restore();
    }

    // Null until the card's shadow is first painted.
    QPixmap cardShadow_;
    // The card's size the image was made for, without the blur around it.
    QSizeF cardShadowFor_;
};

SignInView::SignInView(Session &session, SignInFlow &flow, QWidget *parent)
    : QWidget(parent), session_(session), flow_(flow)
{
    setObjectName(QStringLiteral("signInView"));
    TLAppearance::pinDark(this);
    setAutoFillBackground(false);

    background_ = new AuroraBackground(this);
    background_->setObjectName(QStringLiteral("auroraBackground"));
    // Scrolls only when even the barest layout is taller than the window.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    // place() sizes the content itself; a resizable widget would be resized by the scroll area
    // against it.
    scroll_->setWidgetResizable(false);
    content_ = new SignInContent;
    content_->setObjectName(QStringLiteral("signInContent"));
    scroll_->setWidget(content_);
    // The scroll area fills its widget's background; the aurora shows through instead.
    content_->setAutoFillBackground(false);

    // The two columns are placed by hand: each at the width the layout choice gives it, as
    // tall as its contents need there.
    intro_ = buildIntro();
    formColumn_ = buildForm();
    // The columns were built without a parent. From here the content owns them, and their steps
    // have it as the ancestor that placed() maps to.
    intro_->setParent(content_);
    formColumn_->setParent(content_);
    // The filters catch the layout requests a column receives when something inside it changes
    // size. No outer layout holds the columns, so nothing else would place them again.
    intro_->installEventFilter(this);
    formColumn_->installEventFilter(this);
    // Only possible after buildIntro() and buildForm(), which create these steps.
    content_->markSteps = {largeMarkStep_, smallMarkStep_};
    content_->cardStep = cardStep_;
    for (EntranceStep *step : {largeMarkStep_, smallMarkStep_, cardStep_}) {
        // The decorations behind the blocks move with them.
        connect(step, &EntranceStep::frameChanged, content_, qOverload<>(&QWidget::update));
    }

    connect(&flow_, &SignInFlow::changed, this, &SignInView::refresh);
    connect(
        &TLAppearance::instance(), &TLAppearance::reduceMotionChanged, this, [this](bool still) {
            // The search goes through all depths, so it finds the steps of both columns. The
            // headline isn't wrapped in a step and is told separately.
            for (EntranceStep *step : findChildren<EntranceStep *>())
                step->setStill(still);
            headline_->setStill(still);
        });
    // Before the layout: which page is visible and what its texts say decide how tall the card is,
    // and applyLayout() measures that.
    refresh();
    applyLayout();
}

SignInView::~SignInView() = default;

qreal SignInView::layoutScale()
{
    return TextSize::current().factor();
}

QWidget *SignInView::buildIntro()
{
    const bool still = TLAppearance::reduceMotion();
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("signInIntro"));
    auto *layout = signInColumn(column, 0);

    // Both sizes are built once and configure() shows one of them or neither, so changing the
    // level only changes visibility.
    largeMarkStep_ = new EntranceStep(new SignInMarkBlock(true), 0);
    smallMarkStep_ = new EntranceStep(new SignInMarkBlock(false), 0);
    largeMarkStep_->setObjectName(QStringLiteral("markLarge"));
    smallMarkStep_->setObjectName(QStringLiteral("markSmall"));
    layout->addWidget(largeMarkStep_);
    layout->addWidget(smallMarkStep_);

    // The size given here holds only until the first configure(), which sets the one that fits the
    // column.
    headline_ = new BottomUpHeadline(
        {SignInText::tr("Your support desk,"), SignInText::tr("crewed by AI.")},
        SignInStyle::headlineSize, false, still);
    headline_->setObjectName(QStringLiteral("headline"));
    // This gap belongs to the column and stays even when no mark is shown above the headline.
    layout->addSpacing(SignInStyle::headlineTop);
    layout->addWidget(headline_, 0, Qt::AlignHCenter);

    auto *tagline
        = new TLLabel(SignInText::tr("KELO drafts every reply. You approve what goes out."),
            TLFont::of(SignInStyle::tagline), TL::brand::tagline);
    tagline->setObjectName(QStringLiteral("tagline"));
    // Wrapping makes the column's height depend on its width, which is why columnHeight() asks for
    // the height at the current width.
    tagline->setWordWrap(true);
    tagline->setAlignment(Qt::AlignHCenter);
    // The gap above the tagline lies inside its step, so hiding the step at a barer level removes
    // the gap with it. The typing line is built the same way. The numbers given to the steps rise
    // across both columns, 0.24 and 0.36 here and 0.48 to 0.72 in buildForm(), so a new piece has
    // to take its place in that series.
    taglineStep_ = new EntranceStep(signInPadded(tagline, SignInStyle::taglineTop, {}), 0.24);
    layout->addWidget(taglineStep_);

    auto *typing = new TypingLine({
        SignInText::tr("kelo drafted a reply"),
        SignInText::tr("an agent earned 1.00 USDC"),
        SignInText::tr("article published"),
        SignInText::tr("inbox zero \u00B7 0 open"),
    });
    typing->setObjectName(QStringLiteral("typingLine"));
    typingStep_ = new EntranceStep(signInPadded(typing, SignInStyle::typingLineTop), 0.36);
    layout->addWidget(typingStep_);
    return column;
}

QWidget *SignInView::buildForm()
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("signInForm"));
    // Kept as a member because configure() replaces this spacing with that of the chosen level.
    formLayout_ = signInColumn(column, SignInStyle::formGap);

    cardStep_ = new EntranceStep(buildCard(), 0.48);
    cardStep_->setObjectName(QStringLiteral("cardStep"));
    formLayout_->addWidget(cardStep_);

    auto *chips = new QWidget;
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(SignInStyle::chipGap);
    row->addWidget(new FeatureChip("checkmark.seal"_sym, SignInText::tr("Replies you approve")));
    row->addWidget(new FeatureChip("dollarsign.circle"_sym, SignInText::tr("Paid expert answers")));
    row->addWidget(new FeatureChip("book"_sym, SignInText::tr("Help centre built in")));
    featuresStep_ = new EntranceStep(chips, 0.6);
    featuresStep_->setObjectName(QStringLiteral("features"));
    formLayout_->addWidget(featuresStep_);

    // Only the host goes into the sentence, without the address's scheme or path.
    const QString host = QUrl(QString::fromLatin1(identity::defaultServiceAddress)).host();
    auto *terms
        = new TLLabel(SignInText::tr("By using Tolvane, you agree to the Terms at %1").arg(host),
            TLFont::of(SignInStyle::terms), TL::brand::terms);
    terms->setObjectName(QStringLiteral("terms"));
    terms->setAlignment(Qt::AlignHCenter);
    terms->setWordWrap(true);
    termsStep_ = new EntranceStep(terms, 0.72);
    formLayout_->addWidget(termsStep_);
    return column;
}

// Builds all five pages of the card at once and leaves it to refresh() to show the right one.
// Fields, texts and connections therefore last as long as the view, and changing pages loses
// nothing that was typed.
QWidget *SignInView::buildCard()
{
    auto *card = new SignInCard;
    card->setObjectName(QStringLiteral("card"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(SignInStyle::cardInsets);
    layout->setSpacing(0);

    // Heading and detail start empty: refresh() fills them from the form's state.
    heading_ = new TLLabel(QString(), TLFont::of(SignInStyle::heading), TL::brand::heading);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(heading_);
    detail_ = new TLLabel(QString(), TLFont::of(SignInStyle::detail), TL::brand::detail);
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setAlignment(Qt::AlignHCenter);
    detail_->setWordWrap(true);
    layout->addSpacing(SignInStyle::detailTop);
    layout->addWidget(detail_);
    // Signed out by the service, not by the person: the screen says why it is here.
    if (session_.endedByService()) {
        // Asked once, while the card is built: refresh() neither updates nor hides this row,
        // whichever page is shown.
        sessionEnded_ = new SignInErrorRow;
        sessionEnded_->setObjectName(QStringLiteral("sessionEnded"));
        // With no reply kept this sentence stands alone. One kept reply adds the singular
        // sentence, and with 3 the number goes into the plural one.
        QString said = SignInText::tr(
            "Your session ended: this device was signed out. Sign in again to continue.");
        // Nobody was asked before the replies being written left the screen: they wait for the
        // same person, and the screen says so.
        if (const int kept = session_.repliesKept(); kept == 1)
            said += QLatin1Char(' ')
                + SignInText::tr(
                    "The reply you were writing is kept: it comes back when you sign in again.");
        else if (kept > 1)
            said += QLatin1Char(' ')
                + SignInText::tr("The %1 replies you were writing are kept: they come back when "
                                 "you sign in again.")
                      .arg(kept);
        sessionEnded_->setText(said);
        layout->addSpacing(SignInStyle::detailTop);
        layout->addWidget(sessionEnded_);
    }
    layout->addSpacing(SignInStyle::detailBottom);

    // Makes a filled button and also enters it in primaries_, through which refresh() disables it
    // and shows it busy. A filled button made without this helper would miss both. Text buttons
    // aren't in the list and stay usable during a request.
    const auto primary = [this](const QString &title, const char *name) {
        auto *button = new SignInButton(SignInButton::Kind::primary, title);
        button->setObjectName(QLatin1String(name));
        primaries_.append(button);
        return button;
    };
    const auto textButton = [](const QString &title, const TLColor &color, const char *name) {
        auto *button = new SignInButton(SignInButton::Kind::text, title, color);
        button->setObjectName(QLatin1String(name));
        return button;
    };
    const QString useEmailTitle = SignInText::tr("Use an email code instead");

    // The browser is usable: it is offered first.
    choicePage_ = new QWidget;
    choicePage_->setObjectName(QStringLiteral("browserChoicePage"));
    {
        auto *page = signInColumn(choicePage_, SignInStyle::pageGap);
        auto *begin = primary(SignInText::tr("Sign in"), "browserSignInButton");
        // Goes straight to the flow. The view changes nothing itself: it follows the flow's state
        // when changed() calls refresh().
        connect(begin, &QAbstractButton::clicked, &flow_, &SignInFlow::begin);
        page->addWidget(begin);
        auto *link = textButton(useEmailTitle, TL::textTertiary, "useEmailLink");
        connect(link, &QAbstractButton::clicked, this, &SignInView::useEmail);
        page->addWidget(link, 0, Qt::AlignHCenter);
    }
    // Only the e-mailed code.
    emailOnlyPage_ = new QWidget;
    emailOnlyPage_->setObjectName(QStringLiteral("emailOnlyPage"));
    {
        auto *page = signInColumn(emailOnlyPage_, SignInStyle::pageGap);
        auto *button = primary(SignInText::tr("Sign in with an email code"), "emailCodeButton");
        connect(button, &QAbstractButton::clicked, this, &SignInView::useEmail);
        page->addWidget(button);
    }
    // Waiting for the browser.
    waitingPage_ = new QWidget;
    waitingPage_->setObjectName(QStringLiteral("waitingPage"));
    {
        auto *page = signInColumn(waitingPage_, SignInStyle::pageGap);
        auto *status = new QHBoxLayout;
        status->setSpacing(SignInStyle::statusGap);
        // The stretches at both ends keep the spinner and its label together in the middle; the
        // row of links below is centred the same way.
        status->addStretch();
        status->addWidget(new SignInSpinner(TL::textSecondary));
        auto *label = new TLLabel(SignInText::tr("Continue in your browser"),
            TLFont::of(SignInStyle::status), TL::textSecondary);
        label->setObjectName(QStringLiteral("waitingLabel"));
        status->addWidget(label);
        status->addStretch();
        page->addLayout(status);
        auto *actions = new QHBoxLayout;
        actions->setSpacing(SignInStyle::linkGap);
        actions->addStretch();
        auto *reopen = textButton(SignInText::tr("Reopen link"), TL::accentText, "reopenLink");
        connect(reopen, &QAbstractButton::clicked, &flow_, &SignInFlow::reopen);
        actions->addWidget(reopen);
        auto *dot = new TLLabel(
            QStringLiteral("\u00B7"), TLFont::of(SignInStyle::textButton), TL::textFaint);
        dot->setAccessibleName(QString());
        actions->addWidget(dot);
        auto *cancel = textButton(SignInText::tr("Cancel"), TL::textSecondary, "cancelLink");
        connect(cancel, &QAbstractButton::clicked, this, &SignInView::cancelBrowser);
        actions->addWidget(cancel);
        actions->addStretch();
        page->addLayout(actions);
    }
    // The browser sign-in failed.
    failedPage_ = new QWidget;
    failedPage_->setObjectName(QStringLiteral("failedPage"));
    {
        auto *page = signInColumn(failedPage_, SignInStyle::formPageGap);
        // Empty until the flow fails; refresh() then copies the failure's text into it.
        flowError_ = new SignInErrorRow;
        flowError_->setObjectName(QStringLiteral("flowError"));
        page->addWidget(flowError_);
        auto *retry = primary(SignInText::tr("Try again"), "tryAgainButton");
        connect(retry, &QAbstractButton::clicked, &flow_, &SignInFlow::begin);
        page->addWidget(retry);
        auto *link = textButton(useEmailTitle, TL::textTertiary, "failedUseEmailLink");
        connect(link, &QAbstractButton::clicked, this, &SignInView::useEmail);
        page->addWidget(link, 0, Qt::AlignHCenter);
    }
    // The e-mail form.
    emailPage_ = new QWidget;
    emailPage_->setObjectName(QStringLiteral("emailPage"));
    {
        auto *page = signInColumn(emailPage_, SignInStyle::formPageGap);
        // Holds the label and the field, so that both give way together to the code boxes once a
        // code was sent.
        emailGroup_ = new QWidget;
        emailGroup_->setObjectName(QStringLiteral("emailGroup"));
        auto *group = signInColumn(emailGroup_, SignInStyle::fieldLabelGap);
        auto *label = new TLLabel(
            SignInText::tr("Email"), TLFont::of(SignInStyle::fieldLabel), TL::textSecondary);
        group->addWidget(label);
        emailField_ = new SignInEmailField;
        QLineEdit *edit = emailField_->edit();
        edit->setObjectName(QStringLiteral("emailField"));
        edit->setAccessibleName(label->text());
        edit->setPlaceholderText(QStringLiteral("you@yourcompany.com"));
        label->setBuddy(edit);
        // The requests read form_ and not the field, so each edit is copied there. The refresh
        // follows because the typed text can decide whether the button is enabled.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            form_.email = text;
            refresh();
        });
        connect(edit, &QLineEdit::returnPressed, this, &SignInView::returnInEmail);
        group->addWidget(emailField_);
        page->addWidget(emailGroup_);

        codeBoxes_ = new CodeBoxes(SignInForm::codeLength);
        codeBoxes_->setObjectName(QStringLiteral("codeBoxes"));
        connect(codeBoxes_, &CodeBoxes::codeChanged, this, [this](const QString &code) {
            form_.code = code;
            refresh();
        });
        page->addWidget(codeBoxes_, 0, Qt::AlignHCenter);

        formError_ = new SignInErrorRow;
        formError_->setObjectName(QStringLiteral("formError"));
        page->addWidget(formError_);
        // Without a title here: refresh() names it "Send code" or "Sign in" depending on whether a
        // code was sent. The button below it changes between "Back" and "Use a different email" in
        // the same way.
        formPrimary_ = primary(QString(), "formPrimaryButton");
        connect(formPrimary_, &QAbstractButton::clicked, this, &SignInView::submit);
        page->addWidget(formPrimary_);
        formBack_ = textButton(QString(), TL::accentText, "backButton");
        connect(formBack_, &QAbstractButton::clicked, this, &SignInView::goBack);
        page->addWidget(formBack_, 0, Qt::AlignHCenter);
    }
    card->setRingField(emailField_);
    // A box layout gives hidden widgets no room, so the card is only as tall as the page that is
    // shown.
    for (QWidget *page : {choicePage_, emailOnlyPage_, waitingPage_, failedPage_, emailPage_})
        layout->addWidget(page);

    layout->addSpacing(SignInStyle::promptTop);
    auto *prompt = new TLLabel(SignInText::tr("no passwords here, ever"),
        TLFont::of(SignInStyle::prompt), TL::brand::prompt);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setAlignment(Qt::AlignHCenter);
    layout->addWidget(prompt);
    return card;
}

void SignInView::refresh()
{
    // Asked before any page is hidden, since hiding the focused widget takes the focus from it and
    // the answer would be lost.
    const bool hadFocus = TLKeyboard::holdsFocus(formColumn_);
    const SignInForm::Card shown = card();
    if (flow_.state().isFailed())
        flowError_->setText(flow_.state().text());
    // Two pages stand for the same card: the choice with the browser when it can be used,
    // otherwise the e-mail button alone.
    choicePage_->setVisible(shown == SignInForm::Card::browserChoice && flow_.browserAvailable());
    emailOnlyPage_->setVisible(
        shown == SignInForm::Card::browserChoice && !flow_.browserAvailable());
    waitingPage_->setVisible(shown == SignInForm::Card::browserWaiting);
    failedPage_->setVisible(shown == SignInForm::Card::browserFailed);
    emailPage_->setVisible(form_.usingEmail);

    heading_->setText(form_.heading());
    detail_->setText(form_.detailText(flow_.browserAvailable()));

    emailGroup_->setVisible(!form_.sent);
    codeBoxes_->setVisible(form_.sent);
    // The text first: the row is announced as it comes on screen.
    formError_->setText(error_.value_or(QString()));
    formError_->setVisible(error_.has_value());
    formPrimary_->setText(form_.sent ? SignInText::tr("Sign in") : SignInText::tr("Send code"));
    formPrimary_->setAccessibleName(formPrimary_->text());
    formBack_->setText(
        form_.sent ? SignInText::tr("Use a different email") : SignInText::tr("Back"));
    formBack_->setAccessibleName(formBack_->text());
    formBack_->updateGeometry();

    // All filled buttons get the same state, those on hidden pages included, so a page is already
    // right when it comes on.
    for (SignInButton *button : std::as_const(primaries_)) {
        button->setEnabled(form_.primaryEnabled());
        button->setBusy(form_.busy);
    }
    // A page that went while it held the focus (the probe answered, a request began) hands it
    // to the card as it is now.
    const QWidget *now = QApplication::focusWidget();
    // The focus is moved only if it was in the form and no visible widget there holds it now.
    // Typing refreshes the card on each change, and this check leaves the cursor in the field.
    if (hadFocus && !(now && now->isVisible() && formColumn_->isAncestorOf(now)))
        TLKeyboard::land(formColumn_);
}

void SignInView::applyLayout()
{
    // Trying levels hides, shows and resizes pieces, which asks for layouts again. While this is
    // set, eventFilter() ignores such requests; otherwise each layout would order the next one.
    applying_ = true;
    const int w = width();
    const int h = height();
    // The estimates pick the level; the pieces as drawn have the last word, so with wider or
    // taller fonts than the estimates assume, the introduction gives way further rather than the
    // card being squeezed.
    layout_ = SignInLayout::choose(w, h, layoutScale());
    configure(layout_, w);
    // Continues from the level that was chosen, so only barer ones are tried. The second condition
    // on the iterator stops at the last level and keeps it from moving past the end.
    auto level = std::find(SignInLayout::levels.begin(), SignInLayout::levels.end(), layout_.level);
    while (neededHeight() > h && level != SignInLayout::levels.end()
        && std::next(level) != SignInLayout::levels.end()) {
        ++level;
        // Only what belongs to the level changes. The arrangement and the headline's size stay as
        // first chosen.
        layout_.level = *level;
        layout_.spacing = level->spacing;
        layout_.verticalPadding = level->verticalPadding;
        configure(layout_, w);
    }
    // When even the barest level is too tall, the screen scrolls instead of squeezing the card.
    int contentWidth = w;
    // The vertical scroll bar takes its width from the content, and there is no horizontal one to
    // reach what it would cover. The columns are therefore set again for the narrower width: with
    // a window of 360 and a bar of 14, for 346.
    if (neededHeight() > h) {
        contentWidth = w - scroll_->verticalScrollBar()->sizeHint().width();
        configure(layout_, contentWidth);
    }
    // Measured again, as narrower columns may wrap onto more lines. Content shorter than the
    // window is given the window's height, so that place() can centre the columns in it; taller
    // content keeps its height and scrolls.
    place(contentWidth, std::max(h, neededHeight()));
    // Trying levels above changed the columns' contents back and forth; what they now hold is
    // laid out here, and the requests those trials posted are dropped.
    for (QWidget *column : {intro_, formColumn_}) {
        QCoreApplication::removePostedEvents(column, QEvent::LayoutRequest);
        column->layout()->activate();
    }
    // Cleared only after the posted requests were removed. They would be delivered later, when
    // this flag no longer holds them back, and start another layout.
    applying_ = false;
}

// The height the column needs at its present width, so configure() has to set that width first.
int SignInView::columnHeight(QWidget *column)
{
    QLayout *inner = column->layout();
    // Drops the sizes the layout remembers, which may date from before a piece was hidden or a
    // text changed.
    inner->invalidate();
    // Negative when nothing in the column has a height that depends on its width; the size hint's
    // height is used then.
    const int forWidth = inner->totalHeightForWidth(column->width());
    return forWidth >= 0 ? forWidth : inner->totalSizeHint().height();
}

// Side by side, the taller column counts; stacked, both and the gap do. With an introduction of
// 300, a form of 420, padding 32 and spacing 26, that is 420 + 64 = 484 side by side and 746 + 64
// = 810 stacked. Fractions are cut off exactly as in place(), so the two agree.
int SignInView::neededHeight() const
{
    const int introHeight = columnHeight(intro_);
    const int formHeight = columnHeight(formColumn_);
    const int columns = layout_.wide ? std::max(introHeight, formHeight)
                                     : introHeight + int(layout_.spacing) + formHeight;
    return columns + 2 * int(layout_.verticalPadding);
}

// Positions the columns at the widths configure() gave them. `contentHeight` must be at least
// neededHeight(), or the columns would run into the padding.
void SignInView::place(int contentWidth, int contentHeight)
{
    content_->resize(contentWidth, contentHeight);
    const int introHeight = columnHeight(intro_);
    const int formHeight = columnHeight(formColumn_);
    const int padding = int(layout_.verticalPadding);
    const int area = contentHeight - 2 * padding;
    if (layout_.wide) {
        // The row of both columns is centred as a whole. In 1100, an introduction of 500 and a
        // form of 420 make a row of 976, so it starts at 62 and the form at 618.
        const int row = intro_->width() + signInColumnGap + formColumn_->width();
        const int left = (contentWidth - row) / 2;
        // Each column is centred in height by itself, so the shorter one stands beside the middle
        // of the taller one.
        intro_->setGeometry(left, padding + (area - introHeight) / 2, intro_->width(), introHeight);
        formColumn_->setGeometry(left + intro_->width() + signInColumnGap,
            padding + (area - formHeight) / 2, formColumn_->width(), formHeight);
    } else {
        const int gap = int(layout_.spacing);
        // The spare height is halved above and below the stack. With a content height of 900,
        // padding 32, columns of 300 and 420 and a gap of 26, 90 is spare: the introduction starts
        // at 77 and the form at 403.
        const int top = padding + std::max(0, (area - introHeight - gap - formHeight) / 2);
        intro_->setGeometry(
            (contentWidth - intro_->width()) / 2, top, intro_->width(), introHeight);
        formColumn_->setGeometry((contentWidth - formColumn_->width()) / 2, top + introHeight + gap,
            formColumn_->width(), formHeight);
    }
}

// Sets the widths and which pieces show, but no positions and no final heights. applyLayout()
// calls it several times in a row while trying levels, so it must give the same result whatever
// the previous call left behind.
void SignInView::configure(const SignInLayout &choice, int width)
{
    const qreal w = width;
    const auto &level = choice.level;
    using Mark = SignInLayout::Level::Mark;

    // Each column is as wide as it may be, and both share the room when there is too little.
    const qreal room = std::max(w - 2 * signInSideMargin, qreal(0));
    qreal introWidth = std::min(SignInLayout::introWidth(w, choice.wide), room);
    qreal formWidth = std::min(qreal(signInFormWidth), room);
    // Too narrow for both: the gap stays whole and the columns shrink in proportion. With a room
    // of 860 and columns of 480 and 420, 804 is left for 900, a share of about 0.893, which gives
    // 428.8 and 375.2.
    if (choice.wide && introWidth + formWidth + signInColumnGap > room) {
        const qreal share = std::max(room - signInColumnGap, qreal(0)) / (introWidth + formWidth);
        introWidth *= share;
        formWidth *= share;
    }
    // Only the width matters here; the old height is kept until place() has measured the new one.
    intro_->resize(std::max(int(introWidth), 0), intro_->height());
    formColumn_->resize(std::max(int(formWidth), 0), formColumn_->height());

    largeMarkStep_->setVisible(level.mark == Mark::large);
    smallMarkStep_->setVisible(level.mark == Mark::small);
    // The headline never wraps: where the interface font runs wider than the size assumes, it
    // is made smaller until it fits its column.
    qreal headlineSize = choice.headlineSize;
    // Takes the text's width to grow evenly with its size. A headline of 56 that would be 600 wide
    // in a column of 480 comes to 44.8 and is rounded down to 44, since rounding up could make it
    // too wide again.
    if (const qreal natural = headline_->naturalWidth(headlineSize); natural > introWidth)
        headlineSize = std::floor(headlineSize * introWidth / natural);
    headline_->setSize(headlineSize);
    taglineStep_->setVisible(level.tagline);
    typingStep_->setVisible(level.typingLine);
    featuresStep_->setVisible(level.features);
    // Set only when it differs, because setting it makes the layout invalid and asks for another
    // pass.
    if (formLayout_->spacing() != int(choice.spacing))
        formLayout_->setSpacing(int(choice.spacing));
}

bool SignInView::eventFilter(QObject *watched, QEvent *event)
{
    // A column's contents changed their size (another card state, an error row): place again,
    // once the current event is handled.
    if ((watched == intro_ || watched == formColumn_) && event->type() == QEvent::LayoutRequest
        && !applying_ && !relayoutQueued_) {
        // Several requests can arrive before the queued call runs; they share the one layout it
        // makes.
        relayoutQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the layout, so that a request arriving afterwards can queue a new
                // one.
                relayoutQueued_ = false;
                applyLayout();
            },
            Qt::QueuedConnection);
    }
    // The request is only observed: it still goes on to the column, whose own layout needs it.
    return QWidget::eventFilter(watched, event);
}

void SignInView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Background and scroll area aren't held by a layout, so both are given the new size by hand.
    background_->setGeometry(rect());
    scroll_->setGeometry(rect());
    applyLayout();
}

void SignInView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each showing asks again whether the browser path is usable.
    tl::launch(this)(flow_.probe(), "sign-in probe");
    // The entrance plays on the first showing only. Later ones repeat just the probe and leave the
    // pieces as they stand.
    if (!shown_) {
        shown_ = true;
        const bool still = TLAppearance::reduceMotion();
        for (EntranceStep *step : findChildren<EntranceStep *>()) {
            // Told before the step is shown, so that with reduced motion it doesn't start out
            // moving. The headline follows the same order.
            step->setStill(still);
            step->setShown(true);
        }
        headline_->setStill(still);
        headline_->setPlay(true);
    }
}

void SignInView::setBusy(bool busy)
{
    // Nothing to refresh when the state is the same, so callers may clear it more than once.
    if (form_.busy == busy)
        return;
    form_.busy = busy;
    refresh();
}

void SignInView::setError(std::optional<QString> error)
{
    // No value hides the error row. The refresh shows the change at once, so callers set the error
    // last or accept a further refresh.
    error_ = std::move(error);
    refresh();
}

void SignInView::setFocusField(Field field)
{
    // The field has to be on screen to take the focus, so callers switch the page or the entry
    // first.
    if (field == Field::email)
        emailField_->edit()->setFocus(Qt::OtherFocusReason);
    else
        codeBoxes_->focusField();
}

QWidget *SignInView::shownPage() const
{
    for (QWidget *page : {choicePage_, emailOnlyPage_, waitingPage_, failedPage_, emailPage_}) {
        // Asks whether the page itself was hidden, not whether it can be seen: while the whole
        // view is off screen no page is visible, yet one is still the current page.
        if (!page->isHidden())
            return page;
    }
    return nullptr;
}

void SignInView::setUsingEmail(bool usingEmail)
{
    // Like the code entry: the card's body turns with the standard motion, the page it leaves
    // fading out where it stood as the other fades in.
    QWidget *leaving = shownPage();
    // Before the refresh, which hides this page: the fade needs it where it still stands.
    if (leaving)
        TLTransition::fadeAway(leaving, 0, TLMotion::standard());
    form_.usingEmail = usingEmail;
    refresh();
    QWidget *coming = shownPage();
    // Nothing fades in when the page stayed the same or the view isn't on screen.
    if (coming && coming != leaving && coming->isVisible())
        TLTransition::riseIn(coming, 0, TLMotion::standard());
}

void SignInView::useEmail()
{
    // First the page, then the focus: the field is on a page that is hidden until this call.
    setUsingEmail(true);
    setFocusField(Field::email);
}

void SignInView::setSent(bool sent)
{
    // The card turns from one entry to the other with the standard motion: the entry it leaves
    // fades out where it stood as the other fades in.
    QWidget *leaving = sent ? static_cast<QWidget *>(emailGroup_) : codeBoxes_;
    QWidget *coming = sent ? static_cast<QWidget *>(codeBoxes_) : emailGroup_;
    // As with the pages, the fade starts while the entry is still visible; the refresh below hides
    // it.
    TLTransition::fadeAway(leaving, 0, TLMotion::standard());
    form_.sent = sent;
    refresh();
    if (coming->isVisible())
        TLTransition::riseIn(coming, 0, TLMotion::standard());
}

void SignInView::goBack()
{
    // Goes back one step at a time: from the code to the address, which stays filled in, and from
    // the address to the browser's choice.
    if (form_.sent) {
        // Form and boxes are emptied together, so a code for the earlier address isn't left over
        // when another one is requested.
        form_.code.clear();
        codeBoxes_->setCode(QString());
        // Reset without a refresh of its own, since setSent() makes one; setUsingEmail() does the
        // same for the other step below.
        error_.reset();
        setSent(false);
        setFocusField(Field::email);
        return;
    }
    error_.reset();
    setUsingEmail(false);
}

void SignInView::cancelBrowser()
{
    flow_.cancel();
}

void SignInView::submit()
{
    // One request at a time, whether from the button or from Return.
    if (form_.busy)
        return;
    // One button serves both entries: with a code sent it verifies what was typed, before that it
    // requests a code.
    if (form_.sent)
        tl::launch(this)(signInWithCode(), "code sign-in", [this] { setBusy(false); });
    else
        tl::launch(this)(askForCode(), "code request", [this] { setBusy(false); });
}

void SignInView::returnInEmail()
{
    // Return sends whatever was typed, even without an "@": the service answers for it.
    if (form_.busy || form_.sent)
        return;
    // Calls the request directly instead of clicking the button, because a disabled button would
    // ignore the click.
    tl::launch(this)(askForCode(), "code request", [this] { setBusy(false); });
}

void SignInView::showError(const Session::StepFailure &failure)
{
    // An empty text would still count as an error and show a row with nothing in it, so a general
    // sentence takes its place.
    if (!failure.text.isEmpty())
        setError(failure.text);
    else
        setError(SignInText::tr("Something went wrong. Try again."));
}

QCoro::Task<> SignInView::askForCode()
{
    // The view can be closed while the service is answering. This pointer turns null then and is
    // checked after the wait, before any member is touched.
    const QPointer<SignInView> self(this);
    // Set before the first wait, so that a second Return or click meets the check in submit() or
    // returnInEmail() and sends nothing.
    setBusy(true);
    setError(std::nullopt);
    QString address = SignInForm::normalizedEmail(form_.email);
    auto requested = session_.requestCode(std::move(address));
    const auto failure = co_await Session::attemptStep(std::move(requested));
    if (!self)
        co_return;
    if (failure) {
        showError(*failure);
        setBusy(false);
        co_return;
    }
    // The code boxes must be visible before they can take the focus. The busy state ends last,
    // when the code entry is already in place.
    setSent(true);
    setFocusField(Field::code);
    setBusy(false);
}

QCoro::Task<> SignInView::signInWithCode()
{
    const QPointer<SignInView> self(this);
    setBusy(true);
    setError(std::nullopt);
    QString address = SignInForm::normalizedEmail(form_.email);
    // Address and code are copied before the first wait, so typing during it doesn't change what
    // is sent.
    QString code = form_.code;
    // The first of two waits. The view may be gone after either, so each has its own check.
    QString name = co_await flow_.deviceName();
    if (!self)
        co_return;
    // What the service is told about the client stays the value it already knows.
    DevicePlatform platform = DevicePlatform::macOS();
    auto verified = session_.verify(
        std::move(address), std::move(code), std::move(name), std::move(platform));
    const auto failure = co_await Session::attemptStep(std::move(verified));
    if (!self)
        co_return;
    if (failure)
        showError(*failure);
    // Reached after success and failure alike. Success changes no page here; the card keeps the
    // code entry and only its busy state ends.
    setBusy(false);
}

} // namespace tolvane
