#pragma once

// The crew page's members, each drawn from its key: the avatar tile (a colour picked by the key,
// its first letter), the desk's cards in an adaptive grid (or the line that nobody is there), the
// door card with its dashed amber edge, the grid of locked members and the row of a member whose
// state this version does not know. They show what they are given and change nothing. Keys,
// roles and states are the service's texts, drawn as plain text.

#include "app/design/color.h"
#include "app/design/font.h"
#include "client/admin/crew.h"
#include "client/conversation/account.h"

#include <QtWidgets/QWidget>

#include <optional>

namespace tolvane {

class TLLabel;

// The small capital heading of a section, in `color`.
TLLabel *crewHeading(const QString &text, const TLColor &color, QWidget *parent = nullptr);

class AvatarTile : public QWidget {
    Q_OBJECT
public:
    // With `side`, a rounded square of that size; without, it fills what its container gives and
    // rounds only its top corners by `topRadius` (the card's corners above it).
    AvatarTile(const QString &key, std::optional<int> side, qreal topRadius = 0,
        QWidget *parent = nullptr);

    int colourIndex() const { return colourIndex_; }
    const QString &letter() const { return letter_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<int> side_;
    qreal topRadius_;
    int colourIndex_;
    QString letter_;
    TLKeptFont font_;
};

class MemberCard : public QWidget {
    Q_OBJECT
public:
    explicit MemberCard(const CrewMember &member, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The desk's content: the cards of the active members, or "Nobody on the desk yet.".
QWidget *deskContent(const QList<CrewMember> &active, QWidget *parent = nullptr);

class DoorCard : public QWidget {
    Q_OBJECT
public:
    DoorCard(const CrewMember &member, const std::optional<Workspace> &workspace,
        QWidget *parent = nullptr);

    TLLabel *lineLabel() const { return line_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLLabel *line_;
};

class LockedCard : public QWidget {
    Q_OBJECT
public:
    explicit LockedCard(const CrewMember &member, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

QWidget *lockedGrid(const QList<CrewMember> &locked, QWidget *parent = nullptr);

// A member in a state this version does not know: its name and the state as sent, no card.
QWidget *unrecognisedRow(const CrewMember &member, QWidget *parent = nullptr);

} // namespace tolvane
