#pragma once

// Named amounts as a ring with its legend (`RingCard`) or as rows of thin bars (`HBarList`). The
// cards draw what they are given: callers choose colours, format amounts and compute fractions.

#include "app/design/color.h"
#include "app/design/figures/figure_cards.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <optional>

namespace tolvane {

struct RingSegment {
    RingSegment(
        QString label, double value, TLColor color, std::optional<QString> display = std::nullopt);

    QUuid id;
    QString label;
    double value = 0; // its share of the ring is value over the ring's total
    TLColor color;
    std::optional<QString> display; // the legend's amount; else the value as a whole number
};

// A filled circle in a token colour.
class ColorDot : public QWidget {
    Q_OBJECT
public:
    // `marks` is what the colour stands for (a series, a share), read aloud for the dot.
    ColorDot(const TLColor &color, int diameter, const QString &marks, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(diameter_, diameter_); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLColor color_;
    int diameter_;
};

class RingCard : public QWidget {
    Q_OBJECT
public:
    RingCard(const QList<RingSegment> &segments, const QString &center, const QString &caption,
        QWidget *parent = nullptr);

    const QList<RingSegment> &segments() const { return segments_; }
    // The legend's amount texts, in segment order.
    QStringList amountTexts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<RingSegment> segments_;
    QList<QWidget *> amounts_;
};

struct HBar {
    HBar(QString label, QString sub, QString value, double fraction, TLColor color);

    QUuid id;
    QString label;
    QString sub; // shown after the name, on one line; may be empty
    QString value;
    double fraction = 0; // of the bar filled, held to 0...1
    TLColor color;
};

class HBarList : public ReportCard {
    Q_OBJECT
public:
    HBarList(
        const std::optional<QString> &eyebrow, const QList<HBar> &bars, QWidget *parent = nullptr);

    // More rows below the last, for a long list built a part at a time.
    void append(const QList<HBar> &bars);

    const QList<HBar> &bars() const { return bars_; }

private:
    QList<HBar> bars_;
};

} // namespace tolvane
