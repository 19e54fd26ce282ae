#pragma once

// The one view of a drafted reply: who drafted it (KELO or an outside agent answering a bounty),
// the reply itself, and the three decisions on it. The card keeps no state and calls no service;
// its caller hands in the texts and what each button does. Its buttons and keys act only once it
// has been shown a moment, and not while a decision on it is on its way (the shared keyboard
// rules, `TLKeyboard::decide`).

#include "app/design/color.h"
#include "app/design/symbol.h"
#include "core/stores/review.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QShortcut;

namespace tolvane {

class MarkdownArticle;
class TLButton;
class TLLabel;
class TLStackRow;

// The hue and the text colour of a draft's source, wherever a draft is shown.
struct DraftSourceColors {
    TLColor hue;
    TLColor text;
    static DraftSourceColors of(const DraftSource &source);
};

// The capsule naming a draft's source.
class DraftSourceBadge : public QWidget {
    Q_OBJECT
public:
    explicit DraftSourceBadge(const DraftSource &source, QWidget *parent = nullptr);

    QString title() const;
    TLSymbol symbol() const;

    // What it draws of its title at its width: all of it, or its start and "…".
    QString shownTitle() const;

    QSize sizeHint() const override;
    // Narrower than its hint the badge leaves out its symbol, then ends its title in "…".
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DraftSource source_;
};

class DraftCard : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool deciding READ isDeciding WRITE setDeciding)
public:
    enum class Style { inline_, stage };

    DraftCard(const DraftSource &source, const std::optional<QString> &timeText,
        const QString &text, Style style, bool bindsShortcuts, std::function<void()> onApprove,
        std::function<void()> onEdit, std::function<void()> onReject, QWidget *parent = nullptr);
    ~DraftCard() override;

    const DraftSource &source() const { return source_; }
    Style style() const { return style_; }
    bool bindsShortcuts() const { return bindsShortcuts_; }
    // Whether this card's shortcuts answer now: it binds them and is the first such card shown in
    // its window (see the keyboard map in the source).
    bool ownsShortcuts() const;
    // The age as the header shows it now: after its "· ", ending in "…" where the row is narrow.
    // Empty without a time.
    QString shownTime() const;
    // Which button arrangement shows: 0 the row, 1 the stack.
    int buttonArrangement() const;
    // A decision on the draft is under way: Approve says it is at work and takes no second press
    // (it keeps the focus a press gave it), Edit and Reject wait, and the keys do nothing.
    void setDeciding(bool deciding);
    bool isDeciding() const { return deciding_; }
    // Names the draft for a listener where the keys reach any of its buttons (its ticket, its
    // reply's start, what approving pays, as the caller words it, ending as a sentence): heard
    // before the button's own title, which follows whole. Empty: the buttons are read by their
    // titles alone.
    void setSpokenDraft(const QString &spoken);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    struct Metrics;
    static const Metrics &metrics(Style style);
    // The card within its widget's `area`, inside the room kept for its halo and shadow.
    static QRectF cardRect(const QRect &area, Style style);
    void addButtons();
    QString approveTitle() const;
    // The warning over an outside agent's draft: approving also pays it.
    static QString bountyNote();
    static void assignShortcuts(QWidget *window);
    // The buttons' accessible names: the spoken draft, then each one's title as shown.
    void nameButtons();

    DraftSource source_;
    Style style_;
    bool bindsShortcuts_;
    std::function<void()> onApprove_;
    std::function<void()> onEdit_;
    std::function<void()> onReject_;
    QWidget *buttons_ = nullptr;
    TLStackRow *buttonRow_ = nullptr;
    TLButton *approve_ = nullptr;
    TLButton *edit_ = nullptr;
    TLButton *reject_ = nullptr;
    TLLabel *time_ = nullptr;
    QList<QShortcut *> shortcuts_;
    bool deciding_ = false;
    QString spoken_;
};

} // namespace tolvane
