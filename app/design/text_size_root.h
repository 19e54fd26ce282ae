#pragma once

// Makes a text-size change visible: each top-level window hands over a factory for its content,
// and when the stored size (or the desktop's interface font) changes, every window's content is
// thrown away and built anew, so every font is made again at the new size. The windows keep
// their geometry; stores, which live outside the content, keep their state. Text typed into a
// named field carries over to the field of the same names in the new content (object names
// from the content down), and the focus with it; scroll positions start afresh. A sheet that
// must survive belongs to the window rather than the content.

#include "app/design/text_size.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <vector>

class QWidget;

namespace tolvane {

class TLTextSizeRoot : public QObject {
    Q_OBJECT
public:
    using ContentFactory = std::function<QWidget *()>;

    static TLTextSizeRoot &instance();

    // Builds `window`'s content with `factory` now and after every change, for as long as the
    // window lives. A QMainWindow takes it as its central widget; any other window in a
    // margin-free layout of its own, which must hold nothing else.
    static void install(QWidget *window, ContentFactory factory);
    // The content `window` shows now; null for a window not installed.
    static QWidget *content(const QWidget *window);

    // Stores `size` under "text.size" and rebuilds every window once the current event is
    // handled, so the control that asked is not deleted under its own signal.
    static void setTextSize(TextSize size);
    // The View menu's Bigger Text and Smaller Text: one step from the current size, nothing at
    // either end.
    static void makeBigger();
    static void makeSmaller();

    // Rebuilds now if the size or the interface font changed since the last build.
    void refresh();

signals:
    void rebuilt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        QPointer<QWidget> window;
        QPointer<QWidget> content;
        ContentFactory factory;
    };

    explicit TLTextSizeRoot(QObject *parent);
    static QString identity();
    void queueRefresh();
    static void build(Entry &entry);

    std::vector<Entry> entries_;
    QString builtIdentity_;
    bool refreshQueued_ = false;
};

} // namespace tolvane
