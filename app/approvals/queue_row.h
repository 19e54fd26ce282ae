#pragma once

// One draft of the approval queue: its ticket's title and age, whether an outside agent wrote
// it, and a one-line preview of the reply. A click selects it; the whole row takes the click.

#include "client/conversation/tickets.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QAbstractButton>

namespace tolvane {

class ElidedText;
class TLStateMotion;

class QueueRow : public QAbstractButton {
    Q_OBJECT
public:
    QueueRow(
        const PendingDraft &draft, bool isCurrent, const QDateTime &now, QWidget *parent = nullptr);

    qint64 draftId() const { return draftId_; }
    bool isCurrent() const { return isCurrent_; }
    void setCurrent(bool current);

    QString title() const;
    QString preview() const;
    QString age() const;
    bool showsOutsideAgentMark() const { return outsideAgent_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 draftId_;
    bool isCurrent_;
    bool outsideAgent_;
    TLStateMotion *highlight_;
    ElidedText *title_;
    ElidedText *preview_;
    QString age_;
};

} // namespace tolvane
