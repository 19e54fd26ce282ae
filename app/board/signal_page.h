#pragma once

// The page of one error group: its title, status, kind and sample path, how often and how widely
// it was seen, its sample stack and the tickets it opened; Resolve and Mute (or Reopen), and
// "Ignore pattern", which asks for the part of the error message to stop collecting. Every
// action goes to the service, then the board's signals and the page's group are loaded again.
// The page loads its group when it is made and shows a progress indicator until it arrives;
// every failure shows in the board store's error banner. A linked ticket opens in the inbox.

#include "app/board/board_kit.h"
#include "client/board/signals.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace tolvane {

class AppRouter;
class GrowStore;
class StatGrid;
class TLButton;
class TLTextInput;

// "Ignore errors matching": a field holding the pattern, Cancel and Ignore.
class IgnorePatternDialog : public TLSheet {
    Q_OBJECT
public:
    IgnorePatternDialog(const QString &pattern, QWidget *parent);

    TLTextInput *field() const { return field_; }
    TLButton *ignoreButton() const { return ignore_; }
    TLButton *cancelButton() const { return cancel_; }

signals:
    // "Ignore" with the field's text exactly as typed, then the dialog closes.
    void ignoreRequested(const QString &pattern);
    // Every edit of the field.
    void patternEdited(const QString &pattern);

private:
    TLTextInput *field_;
    TLButton *ignore_;
    TLButton *cancel_;
};

class SignalPage : public QWidget {
    Q_OBJECT
public:
    SignalPage(AnyID id, GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    const AnyID &id() const { return id_; }
    const std::optional<SignalDetail> &detail() const { return detail_; }
    bool isShowingGroup() const;
    const QString &pattern() const { return pattern_; }
    // Null unless the ignore dialog is up.
    IgnorePatternDialog *ignoreDialog() const { return dialog_; }
    StatGrid *figures() const { return figures_; }
    // The action buttons shown, by object name ("resolveButton", ...), in order.
    QStringList actionNames() const;
    QWidget *actionRow() const { return actions_; }

    void load();
    // Sends `action` ("resolve", "mute", "reopen", "ignore") with `pattern` when given.
    void act(const QString &action, std::optional<QString> pattern = std::nullopt);
    // Puts the group's title in the pattern and asks which part of it to ignore.
    void askPattern();
    // Opens the ticket in the inbox when its id is a positive decimal number; else nothing.
    void openTicket(const SignalDetail::LinkedTicket &ticket);

private:
    void showGroup();
    void syncActions();
    static QCoro::Task<> fetch(QPointer<SignalPage> self, QPointer<GrowStore> store, AnyID id);
    static QCoro::Task<> send(QPointer<SignalPage> self, QPointer<GrowStore> store, AnyID id,
        QString action, std::optional<QString> pattern);

    AnyID id_;
    QPointer<GrowStore> store_;
    AppRouter &router_;
    std::optional<SignalDetail> detail_;
    QString pattern_;
    QStackedWidget *pages_;
    GrowPage *groupPage_;
    StatGrid *figures_ = nullptr;
    QWidget *actions_ = nullptr;
    QPointer<IgnorePatternDialog> dialog_;
};

} // namespace tolvane
