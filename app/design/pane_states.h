#pragma once

// What a pane shows while it loads and when it has nothing to show: `SkeletonList`, grey
// placeholder rows fading downwards; `EmptyStateView`, a centred block of a `SymbolTile`, an
// optional prompt line, a title, a message and an optional button; `SymbolTile`, a symbol in a
// 64-point rounded tile. The message is shown exactly as given, as plain text.

#include "app/design/color.h"
#include "app/design/symbol.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace tolvane {

class SkeletonList : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonList(int rows, QWidget *parent = nullptr);

    int rows() const { return rows_; }
    // Row `index`'s opacity (1 − 0.13 × index, at least 0) and the widest its first bar gets.
    static qreal rowOpacity(int index);
    static qreal firstBarWidth(int index);
    // Where row `index`'s first bar is drawn at the current width.
    QRectF firstBarRect(int index) const;
    QRectF secondBarRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rows_;
};

class SymbolTile : public QWidget {
    Q_OBJECT
public:
    // An accent tile draws in the accent colours and ignores `tint`.
    SymbolTile(const TLSymbol &symbol, const TLColor &tint, bool accent = false,
        QWidget *parent = nullptr);

    const TLSymbol &symbol() const { return symbol_; }
    bool isAccent() const { return accent_; }
    // The symbol's square: 26 points at the text size the tile was made at (never beyond the
    // tile); the tile stays 64 points.
    QRectF symbolRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TLSymbol symbol_;
    TLColor tint_;
    bool accent_;
};

struct EmptyState {
    std::optional<QString> prompt; // a prompt line above the title
    QString title;
    QString message; // shown exactly as given
    std::optional<QString> actionTitle;
    bool primaryAction = false; // the button is the pane's main call to action
    std::function<void()> action;
};

class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    // Takes `art`. A button appears only with both an action title and an action.
    EmptyStateView(EmptyState content, SymbolTile *art, QWidget *parent = nullptr);

    SymbolTile *art() const { return art_; }
    // Null without one.
    QAbstractButton *actionButton() const { return button_; }
    QWidget *promptLine() const { return prompt_; }
    QWidget *titleLine() const { return title_; }
    QWidget *messageText() const { return message_; }

private:
    SymbolTile *art_;
    QWidget *prompt_ = nullptr;
    QWidget *title_;
    QWidget *message_;
    QAbstractButton *button_ = nullptr;
};

} // namespace tolvane
