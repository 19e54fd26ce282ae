#pragma once

// The main window's body: the sidebar, the section's list column and its detail column side by
// side, with a slim toolbar carrying the sidebar toggle (Ctrl+Alt+S, remembered under
// "layout.sidebarShown"). Column widths grow with the text size by a factor of their own, capped
// at 1.2, and further where a column's screen needs more. Short of room the sidebar gives way
// first, then the list column, down to what their screens need; the detail column always gets
// what its screen needs. The columns get at least 960×600. Crew, replay and vault have no list
// column. The section screens come from factories;
// a section whose screen is not there yet shows its `SectionIntro`.
//
// The layout keeps no screen state: changing the section makes both columns anew, and another
// ticket makes a new thread view. Focus that was on the replaced screens lands on the new ones
// (TLKeyboard::land), as does focus anywhere else in the window when a section's key changes the
// section; a row pressed in the sidebar keeps it. A conversation that takes the place of the one
// whose reply was being typed takes the keys on its messages (TLKeyboard::landToRead), never in
// its reply nor on a draft's button: the letters typed on never reach another customer. F5
// anywhere in the window refreshes the screens shown.

#include "app/shell/app_router.h"
#include "core/storage/defaults.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAction;
class QSplitter;
class QToolButton;
class QVariantAnimation;

namespace tolvane {

class Session;
class Sidebar;
class Stores;

// How each section's screens are made. A factory that is missing or answers null leaves the
// column to the layout's stand-in.
struct SectionScreens {
    std::function<QWidget *(Section)> list;
    std::function<QWidget *(Section)> detail;
    // The inbox's conversation for one ticket.
    std::function<QWidget *(qint64 ticketId)> thread;
    // The get-started checklist card.
    std::function<QWidget *()> getStarted;
    // What fills the end of the toolbar: the section help.
    std::function<QWidget *()> toolbarEnd;
};

class SplitLayout : public QWidget {
    Q_OBJECT

public:
    static constexpr char sidebarShownKey[] = "layout.sidebarShown";

    // The column scale for a stored "text.size" value: 1.0, 1.125, 1.2, 1.2 (huge is capped);
    // none or an unknown value counts as large.
    static qreal columnScale(const std::optional<QString> &storedTextSize);
    // Widths at the stored text size now, before the list's screen asks for more or the room
    // asks for less.
    static int sidebarWidth();
    static int listWidth(Section section);

    // `shared` is the application group's suite; `standard` holds "layout.sidebarShown".
    SplitLayout(Session &session, AppRouter &router, Stores &stores, SectionScreens screens,
        Defaults shared, Defaults standard, QWidget *parent = nullptr);
    ~SplitLayout() override;

    // The layout made last, while it lives: the main window's, which the View menu acts on.
    static SplitLayout *newest();

    bool sidebarShown() const { return sidebarShown_; }
    void setSidebarShown(bool shown);
    void toggleSidebar() { setSidebarShown(!sidebarShown_); }
    QAction *sidebarToggle() const { return toggle_; }

    Sidebar *sidebar() const { return sidebar_; }
    // The columns as placed now: null when absent.
    QWidget *sidebarColumn() const { return sidebarColumn_; }
    QWidget *listColumn() const { return listColumn_; }
    QWidget *detailColumn() const { return detailColumn_; }
    // The screens inside the list and detail columns.
    QWidget *listScreen() const { return listScreen_; }
    QWidget *detailScreen() const { return detailScreen_; }

    // Moves the keyboard focus into the detail column (a list's row was opened with Return).
    void focusDetail();
    // What F5 does anywhere in the window: each column's screen that has a `refresh()` slot
    // refreshes.
    void refreshShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    // Shown (a new workspace or text size): the window reads its minimum for it.
    void showEvent(QShowEvent *event) override;

private:
    enum class InboxDetail { none, thread, getStarted, placeholder };
    struct ColumnWidths {
        int sidebar = 0;
        int list = 0;
    };

    // The columns' least width at the stored text size: the content minimum, scaled as the
    // columns are.
    static int minimumColumnsWidth();
    ColumnWidths columnWidths() const;
    // The least the detail column keeps before the sidebar and the list give way.
    int detailFloor() const;
    QSize columnNeeds() const;
    int ruleWidth() const;
    void placeColumns();

    // Whether the focus is in the list or detail column, or nowhere in this window.
    bool focusIsOnColumns() const;
    // Whether the focus goes into the section just opened: from anywhere but the sidebar's row
    // of that section.
    bool focusFollowsSection() const;
    // Focus thrown out of the detail column by its page closing (an item deleted) goes to the
    // list instead of the window's first control.
    void catchThrownFocus(QWidget *old, QWidget *now);
    // Lands focus on the columns after this turn, unless it moved from `thrownTo` meanwhile.
    void landThrownFocus(QWidget *thrownTo);
    void rebuildColumns();
    void syncDetail();
    InboxDetail inboxDetail() const;
    QWidget *makeDetail();
    void syncToggle();

    Session &session_;
    AppRouter &router_;
    Stores &stores_;
    SectionScreens screens_;
    Defaults shared_;
    Defaults standard_;
    bool sidebarShown_ = true;
    QAction *toggle_;
    QToolButton *toggleButton_;
    QSplitter *splitter_;
    Sidebar *sidebar_ = nullptr;
    QPointer<QWidget> sidebarColumn_;
    QPointer<QWidget> listColumn_;
    QPointer<QWidget> detailColumn_;
    QPointer<QWidget> listScreenParent_;
    QPointer<QWidget> listScreen_;
    QPointer<QWidget> detailScreen_;
    // The application's focus changes, heard only while this layout is whole.
    QMetaObject::Connection focusWatch_;
    QPointer<QVariantAnimation> animation_;
    // What the detail column shows now, so unrelated changes keep it.
    std::optional<Section> shownSection_;
    InboxDetail shownInbox_ = InboxDetail::none;
    std::optional<qint64> shownTicket_;
};

} // namespace tolvane
