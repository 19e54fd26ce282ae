#pragma once

// Figure cards: one figure with its label and comparison (`StatCard`), a set of them that stands
// in one row when it can and in two columns when it cannot (`StatGrid`), and the frame every
// report card is drawn in (`ReportCard`). The cards draw what they are given: callers format
// every figure and decide what counts as good news.

#include "app/design/font.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtWidgets/QWidget>

#include <optional>

class QVBoxLayout;

namespace tolvane {

class FittedText;
class TLLabel;

struct Stat {
    Stat(QString label, QString value, std::optional<QString> delta = std::nullopt,
        bool improved = false, std::optional<QString> help = std::nullopt);

    QUuid id; // fresh for every figure made
    QString label;
    QString value;
    std::optional<QString> delta; // the comparison line
    bool improved = false;        // whether the comparison is good news: it only picks a colour
    std::optional<QString> help;  // the tooltip, when not empty
};

class StatCard : public QWidget {
    Q_OBJECT
public:
    explicit StatCard(const Stat &stat, QWidget *parent = nullptr);

    const Stat &stat() const { return stat_; }
    // The width that holds every line unwrapped.
    int naturalWidth() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Stat stat_;
    TLLabel *label_ = nullptr;
    FittedText *value_ = nullptr;
    TLLabel *delta_ = nullptr;
};

class StatGrid : public QWidget {
    Q_OBJECT
public:
    explicit StatGrid(const QList<Stat> &stats = {}, QWidget *parent = nullptr);

    void setStats(const QList<Stat> &stats);
    const QList<StatCard *> &cards() const { return cards_; }
    // Whether the cards stand in one row at the current width.
    bool isOneRow() const { return oneRow_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<StatCard *> cards_;
    bool oneRow_ = true;
};

// The frame of a report card: an optional eyebrow over the content, 14 apart, padded 16, on the
// surface colour. Content widgets are added in order and stand 14 apart.
class ReportCard : public QWidget {
    Q_OBJECT
public:
    // `eyebrow` is shown as given (callers pass their localized text).
    explicit ReportCard(
        const std::optional<QString> &eyebrow = std::nullopt, QWidget *parent = nullptr);

    void addContent(QWidget *content);
    QVBoxLayout *stack() const { return stack_; }
    TLLabel *eyebrow() const { return eyebrow_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *stack_ = nullptr;
    TLLabel *eyebrow_ = nullptr;
};

// The small heading of report cards and of the flow diagram's stages: monospaced, tracked, muted,
// in the letter case given.
TLScaledFont reportEyebrowFont();

// The figure cards' background, in the whole widget: the surface colour, corners of 14, no border.
void paintFigureSurface(QWidget &widget);

} // namespace tolvane
