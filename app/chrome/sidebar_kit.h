#pragma once

// A self-contained sidebar for eight sections, driven wholly by its creator: a workspace chip,
// "WORK", one row per section with its shortcut (approvals with its count), and the KELO status
// card. It loads and stores nothing. Its Ctrl+digit shortcuts stay off wherever the Go menu is
// installed, so the two never compete for a key.

#include "app/design/color.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QKeySequence>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QShortcut;

namespace tolvane {

class KeloCardFace;

enum class AppSection { inbox, approvals, knowledge, reports, crew, replay, vault, settings };

namespace AppSections {
const QList<AppSection> &all();
QString rawValue(AppSection section);
std::optional<AppSection> fromRawValue(const QString &raw);
// The raw value with each word's first letter upper-case.
QString title(AppSection section);
QString symbol(AppSection section);
// "1" to "7", "," for settings; used with Ctrl.
QString shortcutKey(AppSection section);
} // namespace AppSections

// With a key, gives `widget` the shortcut Ctrl plus that key, running `activated`; without one,
// or while the Go menu holds the keys, nothing. Answers the shortcut made, if any.
QShortcut *optionalShortcut(
    QWidget *widget, const std::optional<QString> &key, std::function<void()> activated);

class KeloStatusCard : public QWidget {
    Q_OBJECT

public:
    KeloStatusCard(const QString &mood, qint64 waiting, QWidget *parent = nullptr);
    // "Nothing waiting on you" at 0, else "%1 drafts waiting on you" (negative counts too).
    static QString waitingLine(qint64 waiting);
    KeloCardFace *face() const { return face_; }

signals:
    void clicked();

private:
    KeloCardFace *face_;
};

class TLSidebar : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        AppSection selection = AppSection::inbox;
        QString workspaceName;
        QString workspacePlan;
        QString workspaceInitials;
        QColor workspaceColor;
        qint64 approvalsCount = 0;
        QString keloMood;
        std::function<void()> onSwitchWorkspace;
        std::function<void()> onShowKelo;
    };

    explicit TLSidebar(Fields fields, QWidget *parent = nullptr);

    AppSection selection() const { return selection_; }
    // Writes the selection (also the same value again) and emits `selectionChanged`.
    void select(AppSection section);
    QAbstractButton *row(AppSection section) const;
    QAbstractButton *workspaceChip() const { return chip_; }
    KeloStatusCard *statusCard() const { return card_; }
    QList<QShortcut *> shortcuts() const { return shortcuts_; }

signals:
    void selectionChanged(AppSection section);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppSection selection_;
    QList<QAbstractButton *> rows_;
    QAbstractButton *chip_;
    KeloStatusCard *card_;
    QList<QShortcut *> shortcuts_;
};

} // namespace tolvane
