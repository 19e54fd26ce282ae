#pragma once

// A message of a conversation as a bubble: the customer's at the leading edge with its tail
// corner bottom-left, the team's at the trailing edge with its tail bottom-right, each at most
// 72 % of the width and narrower for short text; an internal note across the whole width inside
// a dashed outline. The text is plain text the user can select. `DraftLine` is a decided draft's
// muted line; `SectionTitle` is a small heading with an optional detail.

#include "app/thread/thread_model.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace tolvane {

class BubbleCard;
class TLLabel;

class MessageBubble : public QWidget {
    Q_OBJECT
public:
    // `author` and `time` come formatted.
    MessageBubble(MessageKind kind, const QString &author, const QString &time, const QString &text,
        QWidget *parent = nullptr);

    MessageKind kind() const { return kind_; }
    TLLabel *bodyLabel() const { return body_; }
    QLabel *authorLabel() const { return author_; }
    // The painted bubble, placed inside this full-width row.
    QWidget *bubble() const;
    // The bubble's place in a row `width` wide.
    QRect bubbleRect(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int idealBubbleWidth() const;

    MessageKind kind_;
    BubbleCard *card_;
    QLabel *author_;
    TLLabel *body_;
    // The widest line of the body's text for the font it had (a layout asks for it at every
    // width it tries).
    mutable QFont widestFont_;
    mutable int widestLine_ = -1;
    mutable int averageChar_ = 0; // the body font's average character width, for that font
};

// A decided draft in the conversation: one muted line across the middle, never a bubble, since
// the workspace did not send it. Plain text; it wraps rather than cuts in a narrow column.
class DraftLine : public QWidget {
    Q_OBJECT
public:
    // `time` comes formatted; empty leaves it out.
    DraftLine(const TimelineEntry &entry, const QString &time, QWidget *parent = nullptr);
    QLabel *label() const { return label_; }

private:
    QLabel *label_;
};

class SectionTitle : public QWidget {
    Q_OBJECT
public:
    SectionTitle(
        const QString &title, const std::optional<QString> &detail, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return title_; }
    // Null without a detail.
    QLabel *detailLabel() const { return detail_; }

private:
    QLabel *title_;
    QLabel *detail_ = nullptr;
};

} // namespace tolvane
