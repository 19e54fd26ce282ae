#pragma once

// The short introduction a new user sees once: three pages of a symbol, a title and a paragraph,
// paged with "Back" and "Next", left with "Skip" or "Get started". Leaving it that way records
// that the welcome was seen and shows the inbox with no conversation open; closing it any other
// way records nothing, so it comes back. A window-modal dialog, deleted when closed.

#include "app/design/sheet.h"
#include "app/design/symbol.h"
#include "core/storage/defaults.h"

class QLabel;

namespace tolvane {

class AppRouter;
class TLButton;
class TLLabel;
class WelcomeTile;
class WelcomeDots;

class WelcomeSheet : public TLSheet {
    Q_OBJECT
public:
    // In the shared suite: true once the welcome was finished or skipped.
    static constexpr char seenKey[] = "onboarding.welcomeSeen";

    struct Page {
        TLSymbol symbol;
        const char *title;
        const char *body;
    };
    static const QList<Page> &pages();

    // `router` outlives the sheet; `suite` is the application group's shared suite.
    WelcomeSheet(AppRouter &router, Defaults suite, QWidget *parent = nullptr);

    int page() const { return page_; }
    // The common end of "Skip" and "Get started".
    void finish();
    void next();
    void back();

    TLButton *skipButton() const { return skip_; }
    TLButton *backButton() const { return back_; }
    TLButton *primaryButton() const { return primary_; }
    QString shownTitle() const;
    WelcomeDots *dots() const { return dots_; }

private:
    void showPage();
    // Says the page now shown: its title, which page of how many, its text.
    void announcePage();

    AppRouter &router_;
    Defaults suite_;
    int page_ = 0;
    WelcomeTile *tile_;
    TLLabel *title_;
    TLLabel *body_;
    WelcomeDots *dots_;
    TLButton *skip_;
    TLButton *back_;
    TLButton *primary_;
    QString primaryText_; // the primary button's text when a page was last said
};

// The page dots: the current page a wide accent capsule, the others narrow hairline dots.
class WelcomeDots : public QWidget {
    Q_OBJECT
public:
    WelcomeDots(int count, QWidget *parent = nullptr);
    void setCurrent(int current);
    int current() const { return current_; }
    // Where dot `index` is drawn now.
    QRectF dotRect(int index) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void syncValue();

    int count_;
    int current_ = 0;
    qreal position_ = 0; // the current page, animated between pages
};

} // namespace tolvane
