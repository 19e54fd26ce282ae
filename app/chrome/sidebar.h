#pragma once

// The main window's left column: the workspace switcher, one row per section under "WORK" and
// "GROW" with Settings below a hairline, the get-started progress card while steps remain, the
// KELO status card that leads to the approval queue, and Sign out with its confirmation.
//
// Always drawn dark: its cards are near-black in both schemes, and light-scheme text on them
// could not be read. Counts, the mood and the progress are read from the stores when they
// change; the sidebar keeps no copy.

#include "app/design/color.h"
#include "app/design/font.h"
#include "app/shell/app_router.h"
#include "core/crew/crew_persona.h"
#include "core/storage/defaults.h"

#include <QtCore/QDateTime>
#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QMargins;
class QPainter;
class QScrollArea;
class QVBoxLayout;

namespace tolvane {

class CountBadge;
class TLConfirmDialog;
class Session;
class PromptLabel;
class Stores;
class TLLabel;
class WorkspacePicker;

// Whether the get-started checklist is offered: a workspace, the onboarding facts loaded, the
// checklist not hidden for the workspace, and at least one listed step not done.
bool getStartedShouldShow(Stores &stores, std::optional<qint64> workspace, const Defaults &shared);

// The row background of both sidebars: the selection fill and stroke, or the hover fill.
void paintSidebarRowBackground(
    QPainter &painter, const QRectF &rect, bool selected, bool hovering, const QWidget *widget);

// A section's row: its title is read whole, on as many lines as it takes; its subtitle may give
// way with "…".
class SidebarRow : public QAbstractButton {
    Q_OBJECT

public:
    SidebarRow(Section section, QWidget *parent = nullptr);

    Section section() const { return section_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setCount(qint64 count);
    qint64 count() const { return count_; }
    bool isHovering() const { return hovering_; }
    // "%1 waiting" while the count is 1 or more, else empty.
    QString accessibleValue() const;
    // The symbol drawn: the section's, filled while selected.
    QString symbolName() const;
    CountBadge *badge() const { return badge_; }
    // The summary line as drawn at the row's width: whole, or cut with "…".
    QString shownSubtitle() const;
    // The title as drawn at the row's width, a line each.
    QStringList titleLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the title's and the summary's lines start and end.
    int textLeft() const;
    int textRight() const;
    int textRightAt(int width) const;
    // After the lines: the badge while there is a count, and the padding.
    int trailingRoom() const;

    Section section_;
    bool selected_ = false;
    bool hovering_ = false;
    qint64 count_ = 0;
    CountBadge *badge_;
    TLKeptFont titleFont_;
    TLKeptFont titleSelectedFont_;
    TLKeptFont subtitleFont_;
};

// The near-black card of "Get started" with its count and bar.
class GetStartedProgressCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit GetStartedProgressCard(QWidget *parent = nullptr);
    void setProgress(qint64 done, qint64 total);
    qint64 done() const { return done_; }
    qint64 total() const { return total_; }
    QString countText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 done_ = 0;
    qint64 total_ = 0;
    TLKeptFont titleFont_;
    TLKeptFont countFont_;
};

// The KELO tile and two lines; the sidebar's card and the kit's share it. Each line is one line
// at every text size and may give way with "…"; the card is named by both, whole.
class KeloCardFace : public QAbstractButton {
    Q_OBJECT

public:
    KeloCardFace(const TLColor &fill, QWidget *parent = nullptr);
    void setLines(const QString &headline, const QString &waiting);
    QString headline() const;
    QString waitingLine() const;
    // The lines as drawn at the card's width: whole, or cut with "…".
    QString shownHeadline() const;
    QString shownWaitingLine() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLColor fill_;
    TLLabel *headline_;
    TLLabel *waiting_;
    TLKeptFont glyphFont_;
};

class Sidebar : public QWidget {
    Q_OBJECT

public:
    // `shared` is the application group's suite (skipped and hidden checklist steps). The
    // objects outlive the sidebar.
    Sidebar(Session &session, AppRouter &router, Stores &stores, Defaults shared,
        QWidget *parent = nullptr);

    static const QList<Section> &workSections();
    static const QList<Section> &boardSections();
    // "idle", "attentive", "flat out", "winding down".
    static QString moodWord(Mood mood);
    // "Nothing waiting on you", else "%1 drafts waiting on you".
    static QString waitingLine(qint64 count);

    // The clock the mood reads its hour from (tests).
    void setClock(std::function<QDateTime()> clock);

    SidebarRow *row(Section section) const;
    QList<SidebarRow *> rows() const { return rows_; }
    WorkspacePicker *picker() const { return picker_; }
    // "WORK", over the list; "GROW", in the list above the board's rows.
    PromptLabel *heading() const { return workHeading_; }
    PromptLabel *growHeading() const { return growHeading_; }
    GetStartedProgressCard *getStartedCard() const { return getStarted_; }
    KeloCardFace *keloCard() const { return kelo_; }
    QAbstractButton *signOutButton() const { return signOut_; }
    // The confirmation while it is up.
    TLConfirmDialog *signOutDialog() const;

    void selectSection(Section section);
    void openChecklist();
    void openApprovals();
    // Asks before signing out.
    void confirmSignOut();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sync();
    qint64 openSignals() const;
    // Scrolls the list so the current section's row is in view.
    void revealCurrent();
    // Scrolls the list so `item` (a row) is whole in view; with `whileFocused`, only if it still
    // has the focus by then.
    void reveal(QWidget *item, bool whileFocused = false);
    // Moves the list to the resting place nearest to where it stands that shows `item` (when
    // given) whole: a place where nothing of the list is cut at its top edge.
    void settle(const QWidget *item);
    // Where the list may rest: its top, and just above each of its items.
    QList<int> restingPlaces() const;
    // The room after the list's last item that lets the list's end be a resting place.
    void fitListEnd();

    Session &session_;
    AppRouter &router_;
    Stores &stores_;
    Defaults shared_;
    std::function<QDateTime()> clock_;
    WorkspacePicker *picker_;
    PromptLabel *workHeading_;
    QList<SidebarRow *> rows_;
    QVBoxLayout *rowsColumn_;
    QScrollArea *sections_ = nullptr;
    PromptLabel *growHeading_;
    GetStartedProgressCard *getStarted_;
    QWidget *getStartedBox_;
    KeloCardFace *kelo_;
    QAbstractButton *signOut_;
    QPointer<TLConfirmDialog> dialog_;
};

// `child` inside a box with the given margins: the sidebar's and its kit's way of placing rows.
QWidget *sidebarPadded(QWidget *child, const QMargins &margins, QWidget *parent);

} // namespace tolvane
