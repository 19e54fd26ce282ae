#pragma once

// The inbox section's list: the workspace's tickets of one status filter and priority, search,
// paging as the last row comes into view, the loading and empty states, the widget tip, a
// "New ticket" action, and a failure with "Retry": in the list's place where nothing could be
// listed, in a banner over the rows otherwise. Everything it lists lives in the
// workspace's InboxStore; the selection and the new-ticket request live in the AppRouter. The
// screen starts loads only for a refresh (the window's F5, the refresh button), "Retry" and paging.

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace tolvane {

class AppRouter;
class ErrorBanner;
class InboxStore;
class Session;
class TLSegmented;
class TicketListModel;
class TicketRowDelegate;
class Wins;

// A card about the desktop widget with a dismiss button.
class WidgetTipCard : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTipCard(QWidget *parent = nullptr);
    QToolButton *dismissButton() const { return dismiss_; }

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QToolButton *dismiss_;
};

class InboxView : public QWidget {
    Q_OBJECT
public:
    // `session` names the signed-in member in the rows; `wins` (optional) decides the widget
    // tip, the process's ledger by default.
    InboxView(InboxStore &inbox, AppRouter &router, Session &session, Wins *wins = nullptr,
        QWidget *parent = nullptr);
    ~InboxView() override;

    // "Inbox", and the count of the current filter ("12 open"); empty while the first page of an
    // empty list loads.
    QString title() const;
    QString subtitle() const;

    QLineEdit *searchField() const { return search_; }
    QListView *listView() const { return list_; }
    TicketListModel *listModel() const { return model_; }
    // Null while no error is shown over rows.
    ErrorBanner *errorBanner() const { return banner_; }
    // What the list area shows: `failed` is an empty list whose load failed, its failure and
    // "Retry" in the list's place.
    enum class Pane { list, skeleton, empty, failed };
    Pane pane() const;
    QWidget *emptyState() const { return empty_; }
    // Null while the failure is not shown in the list's place.
    QWidget *failureState() const { return failure_; }
    QWidget *filterBar() const { return filterBar_; }
    QWidget *widgetTip() const { return tipBox_; }
    QToolButton *priorityButton() const { return priority_; }
    TLSegmented *filterPicker() const { return segments_; }

public slots:
    void refresh();

signals:
    void subtitleChanged(const QString &subtitle);
    // Return on a row opened its ticket: the conversation is what the keys go to next.
    void ticketOpened();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The list's current row only while the list has the focus (see `listCurrent_`).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeHeader();
    QWidget *makeFilterBar();
    void rebuildEmptyState();
    void showFailure(const QString &text);
    void syncPriorityMenu();
    void updateState();
    void updateBanner();
    void placeBanner();
    void setTipShown(bool shown);
    // The tip has not been dismissed and no search holds the list's place.
    bool tipDue() const;
    void syncSelection();
    void selectionMade();
    void checkPaging();
    void queryChanged(const QString &text);
    QCoro::Task<> runSearch(QString text);

    QPointer<InboxStore> store_;
    QPointer<AppRouter> router_;
    QPointer<Session> session_;
    QPointer<Wins> wins_;

    QString query_;
    // Whether the last update showed search results: the rows coming back place a due tip.
    bool wasSearching_ = false;
    bool syncingSelection_ = false;
    // The list's current row while focus is elsewhere. A screen reader reads a list's current
    // row as focused, so the list keeps one only while it has the focus and gets it back then.
    QPersistentModelIndex listCurrent_;
    // The last ticket's id while its row is in view: its next coming into view asks for a page.
    std::optional<qint64> lastRowInView_;
    QString subtitle_;

    QLabel *subtitleLabel_ = nullptr;
    QLineEdit *search_ = nullptr;
    QWidget *filterBar_ = nullptr;
    TLSegmented *segments_ = nullptr;
    QToolButton *priority_ = nullptr;
    QWidget *tipBox_ = nullptr;
    QVariantAnimation *tipAnimation_ = nullptr;
    QLabel *resultsHeader_ = nullptr;
    QLabel *noMatches_ = nullptr;
    QStackedWidget *stack_ = nullptr;
    QListView *list_ = nullptr;
    QWidget *skeleton_ = nullptr;
    QWidget *emptyHolder_ = nullptr;
    QWidget *empty_ = nullptr;
    QWidget *failedHolder_ = nullptr;
    QWidget *failure_ = nullptr;
    QString failureText_;
    TicketListModel *model_ = nullptr;
    TicketRowDelegate *delegate_ = nullptr;
    ErrorBanner *banner_ = nullptr;
};

} // namespace tolvane
