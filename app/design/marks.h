#pragma once

// The small marks of ticket rows and lists: the priority of a ticket and its dot, the channel
// tag, status pills and the sidebar's count badge. Text is plain text, never elided.

#include "app/design/color.h"
#include "app/design/font.h"

#include <QtWidgets/QWidget>

#include <array>
#include <optional>

class QPainter;

namespace tolvane {

class TicketPriority {
public:
    enum class Case { urgent, high, normal, low };

    constexpr TicketPriority(Case value) : value_(value) { }

    // "urgent", "high", "normal" or "low" exactly (case-sensitive, untrimmed); nothing else.
    // Rows show an unknown priority as normal.
    static std::optional<TicketPriority> fromRawValue(const QString &raw);
    // How rows read a ticket's priority: absent is normal, letter case is ignored, and an
    // unknown value counts as normal.
    static TicketPriority lenient(const std::optional<QString> &raw);
    static constexpr std::array<Case, 4> allCases{
        Case::urgent, Case::high, Case::normal, Case::low};

    constexpr Case value() const { return value_; }
    QString rawValue() const;
    constexpr bool operator==(const TicketPriority &) const = default;

private:
    Case value_;
};

// The colour mark of a priority in a square of `size` points: a haloed red dot for urgent, an
// amber dot for high, a grey ring for normal, nothing (but the same space) for low. For users
// who ask to tell marks apart without colour (the defaults key below, off unless set), urgent
// and high become symbols of their own shape. The widget is 6 points wider and taller than the
// dot, room for the urgent halo, so rows of any priority line up.
class PriorityDot : public QWidget {
    Q_OBJECT
public:
    // In the standard defaults: true to draw urgent and high as shapes.
    static constexpr char noColourKey[] = "accessibility.differentiateWithoutColor";
    static bool noColour();

    PriorityDot(TicketPriority priority, qreal size, QWidget *parent = nullptr);

    TicketPriority priority() const { return priority_; }
    void setPriority(TicketPriority priority);
    // What a screen reader says for the mark: "Urgent", "High priority", "Normal priority", and
    // nothing for low, whose mark is blank.
    static QString spokenName(TicketPriority priority);
    qreal dotSize() const { return size_; }
    enum class Shape { blank, ring, dot, haloedDot, urgentSymbol, highSymbol };
    // What the priority and the no-colour setting call for now.
    Shape shape() const;
    static Shape shapeFor(TicketPriority priority);
    // The side of the square the mark of a `size`-point dot takes.
    static int sideFor(qreal size);
    // Draws the mark centred in `square` in `widget`'s scheme: for lists that paint their rows.
    static void paint(QPainter &painter, const QRectF &square, TicketPriority priority, qreal size,
        const QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TicketPriority priority_;
    qreal size_;
};

// The channel a conversation came in through, as the service names it.
class SourceTag : public QWidget {
    Q_OBJECT
public:
    explicit SourceTag(const QString &source, QWidget *parent = nullptr);
    QString source() const { return source_; }
    // The tag's font, its size, and the tag drawn in `rect` in `widget`'s scheme with the
    // painter's font (set it to tagFont()): for lists that paint their rows.
    static TLScaledFont tagFont();
    static QSize sizeFor(const QString &source);
    static void paint(
        QPainter &painter, const QRect &rect, const QString &source, const QWidget *widget);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString source_;
};

// A status capsule: a dot in `hue` and the label, on the hue's tint. Always its full size.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(const QString &label, const TLColor &hue, QWidget *parent = nullptr);

    static StatusPill *open(QWidget *parent = nullptr);      // "Open", accent
    static StatusPill *closed(QWidget *parent = nullptr);    // "Closed", tertiary text
    static StatusPill *urgent(QWidget *parent = nullptr);    // "Urgent", urgent red
    static StatusPill *published(QWidget *parent = nullptr); // "Published", success
    static StatusPill *draft(QWidget *parent = nullptr);     // "Draft", warning

    QString label() const { return label_; }
    const TLColor &hue() const { return hue_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString label_;
    TLColor hue_;
};

// The accent count capsule: at least 20 by 18 points, wider for more digits.
class CountBadge : public QWidget {
    Q_OBJECT
public:
    explicit CountBadge(int count, QWidget *parent = nullptr);
    int count() const { return count_; }
    void setCount(int count);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int count_;
};

} // namespace tolvane
