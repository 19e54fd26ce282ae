#pragma once

// The whole window while nobody is signed in: an animated introduction beside or above a card
// that signs in with an e-mailed six-digit code, or through the service's sign-in page in the
// browser (the SignInFlow), offered only while its probe finds that page usable. Always dark.
// What the user typed lives only here and is gone when the window root replaces the screen.

#include "app/signin/signin_form.h"
#include "app/signin/signin_layout.h"
#include "core/session/session.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace tolvane {

class AuroraBackground;
class BottomUpHeadline;
class CodeBoxes;
class EntranceStep;
class SignInButton;
class SignInCard;
class SignInContent;
class SignInEmailField;
class SignInErrorRow;
class SignInMarkBlock;
class TLLabel;
class TypingLine;

class SignInView : public QWidget {
    Q_OBJECT
public:
    enum class Field { email, code };

    SignInView(Session &session, SignInFlow &flow, QWidget *parent = nullptr);
    ~SignInView() override;

    const SignInForm &form() const { return form_; }
    const std::optional<QString> &error() const { return error_; }
    SignInForm::Card card() const { return form_.card(flow_.state()); }
    const SignInLayout &layoutChoice() const { return layout_; }
    bool isShownIn() const { return shown_; }

    // The screen's own actions, as its buttons run them.
    void useEmail();
    void goBack();
    void cancelBrowser();
    // Asks for a code or signs in with it, in the background; nothing while one runs.
    void submit();

    // The text size factor the layout is chosen with: the stored size's, large when unknown.
    static qreal layoutScale();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildIntro();
    QWidget *buildForm();
    QWidget *buildCard();
    void applyLayout();
    void configure(const SignInLayout &choice, int width);
    // The content's height for the columns as configured.
    int neededHeight() const;
    static int columnHeight(QWidget *column);
    void place(int contentWidth, int contentHeight);
    void refresh();
    // Shows the code entry (true) or the e-mail field, the one fading into the other.
    void setSent(bool sent);
    // Shows the e-mail form (true) or the way in that the flow's state offers, the one fading
    // into the other.
    void setUsingEmail(bool usingEmail);
    // The page of the card's body shown now.
    QWidget *shownPage() const;
    void setBusy(bool busy);
    void setError(std::optional<QString> error);
    void setFocusField(Field field);
    void returnInEmail();

    QCoro::Task<> askForCode();
    QCoro::Task<> signInWithCode();
    void showError(const Session::StepFailure &failure);

    Session &session_;
    SignInFlow &flow_;
    SignInForm form_;
    std::optional<QString> error_;
    bool shown_ = false;
    SignInLayout layout_;

    AuroraBackground *background_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    SignInContent *content_ = nullptr;
    bool relayoutQueued_ = false;
    bool applying_ = false;

    QWidget *intro_ = nullptr;
    EntranceStep *largeMarkStep_ = nullptr;
    EntranceStep *smallMarkStep_ = nullptr;
    QWidget *headlineSpace_ = nullptr;
    BottomUpHeadline *headline_ = nullptr;
    EntranceStep *taglineStep_ = nullptr;
    EntranceStep *typingStep_ = nullptr;

    QWidget *formColumn_ = nullptr;
    QVBoxLayout *formLayout_ = nullptr;
    EntranceStep *cardStep_ = nullptr;
    EntranceStep *featuresStep_ = nullptr;
    EntranceStep *termsStep_ = nullptr;

    TLLabel *heading_ = nullptr;
    TLLabel *detail_ = nullptr;
    QWidget *choicePage_ = nullptr;
    QWidget *emailOnlyPage_ = nullptr;
    QWidget *waitingPage_ = nullptr;
    QWidget *failedPage_ = nullptr;
    QWidget *emailPage_ = nullptr;
    SignInErrorRow *flowError_ = nullptr;
    QWidget *emailGroup_ = nullptr;
    SignInEmailField *emailField_ = nullptr;
    CodeBoxes *codeBoxes_ = nullptr;
    SignInErrorRow *formError_ = nullptr;
    // Says the service ended the session, on a screen opened by that.
    SignInErrorRow *sessionEnded_ = nullptr;
    SignInButton *formPrimary_ = nullptr;
    SignInButton *formBack_ = nullptr;
    QList<SignInButton *> primaries_;
};

} // namespace tolvane
