#pragma once

// A layout that places its items itself in one pass, which can also only measure: it holds the
// items, and its height follows its width. A subclass says how it arranges them.

#include <QtWidgets/QLayout>

namespace tolvane {

class TLArrangedLayout : public QLayout {
    Q_OBJECT
public:
    explicit TLArrangedLayout(QWidget *parent = nullptr);
    ~TLArrangedLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

protected:
    // Lays out in `rect` (only measuring unless `apply`) and answers the height used.
    virtual int arrange(const QRect &rect, bool apply) const = 0;
    const QList<QLayoutItem *> &items() const { return items_; }

private:
    QList<QLayoutItem *> items_;
};

} // namespace tolvane
