#pragma once

// Why a pane shows less than it should: `FailedBanner`, a red-tinted box with a title and the
// reason (shown exactly as given) above a "Try again" button; `PlanBanner`, an amber notice of a
// limit of the workspace's plan. Neither keeps state: the pane replaces them as its own changes.

#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace tolvane {

class FailedBanner : public QWidget {
    Q_OBJECT
public:
    // `retry` runs on each click of "Try again"; the banner neither disables the button nor
    // shows progress.
    FailedBanner(const QString &title, const QString &reason, std::function<void()> retry,
        QWidget *parent = nullptr);

    QAbstractButton *retryButton() const { return retryButton_; }
    QLabel *reasonLabel() const { return reason_; }
    // The tinted box (the button sits below it).
    QWidget *box() const { return box_; }

private:
    QWidget *box_;
    QLabel *reason_;
    QAbstractButton *retryButton_;
};

// A plan limit the service reported: its message beside a lock on a rounded subtle fill (the
// report a plan leaves out, the settings pages whose feature the plan lacks).
class UpgradeCard : public QWidget {
    Q_OBJECT
public:
    explicit UpgradeCard(const QString &text, QWidget *parent = nullptr);

    QLabel *textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *text_;
};

class PlanBanner : public QWidget {
    Q_OBJECT
public:
    explicit PlanBanner(const QString &message, QWidget *parent = nullptr);

    QLabel *messageLabel() const { return message_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *message_;
};

} // namespace tolvane
