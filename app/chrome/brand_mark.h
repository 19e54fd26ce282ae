#pragma once

// A workspace's mark and the switcher built on it.
//
// `BrandMark` is a rounded square: the workspace's logo once it has loaded, else its initials in
// white on its brand colour. Logos are fetched by `BrandLogos`, apart from the service client:
// no credential or workspace header, a size cap, and the rules of `logoRules` for every address
// (redirects included) and for what is decoded.
//
// `WorkspaceLabel` is the current workspace's mark, name and plan; `WorkspacePicker` the same
// line as a button that lists the user's workspaces when there are two or more and asks the
// session to switch to the one chosen.

#include "app/chrome/logo_rules.h"
#include "app/design/font.h"
#include "app/design/hex_color.h"
#include "client/transport/reply_limits.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QNetworkAccessManager;
class QLabel;

namespace tolvane {

class Session;
class TLLabel;
class TLSymbolView;

// The first character (grapheme) of each of the first two words, words split at U+0020 only,
// upper-cased; "TL" when that gives nothing.
QString workspaceInitials(const std::optional<QString> &name);

// Fetches and keeps workspace logos for the process. Main thread.
class BrandLogos : public QObject {
    Q_OBJECT

public:
    static BrandLogos &instance();

    // The largest logo body read, and the largest picture decoded (per side).
    static constexpr qint64 maxBytes = 2 * 1024 * 1024;
    static constexpr int maxSide = logoRules::maxSide;
    static constexpr int maxRedirects = 5;

    // The service whose workspaces the logos belong to (the built-in service until set): plain
    // http logos are fetched only from a service on this computer.
    void setServiceAddress(QUrl service);
    // Whether `url` would be fetched at all: it parses and `logoRules::isFetchable` admits it.
    static bool isFetchable(const std::optional<QString> &url);

    // The decoded logo, once loaded.
    std::optional<QImage> image(const QString &url) const;
    // Starts the fetch of a fetchable address not yet loaded, pending or failed.
    void request(const QString &url);
    bool hasFailed(const QString &url) const { return failed_.contains(url); }
    // Forgets every logo and failure (tests).
    void clear();

signals:
    void loaded(const QString &url);
    void failed(const QString &url);

private:
    explicit BrandLogos(QObject *parent);
    QCoro::Task<> fetch(QString url);

    QNetworkAccessManager *network_;
    QUrl service_;
    QHash<QString, QImage> images_;
    QSet<QString> pending_;
    QSet<QString> failed_;
};

class BrandMark : public QWidget {
    Q_OBJECT

public:
    BrandMark(std::optional<QString> url, std::optional<QString> color, std::optional<QString> name,
        int size, QWidget *parent = nullptr);

    void set(std::optional<QString> url, std::optional<QString> color, std::optional<QString> name);

    QString initials() const { return workspaceInitials(name_); }
    // The initials' font: the tile's share of the text size, smaller where the letters would
    // not fit the tile (its side does not grow with the text size).
    QFont initialsFont() const;
    // The tile's colour: the brand colour, else the accent.
    QColor tileColor() const;
    qreal cornerRadius() const { return size_ * 0.233; }
    // Whether the logo is drawn rather than the initials.
    bool showsLogo() const;

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QString> url_;
    std::optional<QString> color_;
    std::optional<QString> name_;
    int size_;
    TLKeptFont font_;
};

// The mark (30 points), the name or "Workspace", and the plan, as one line.
class WorkspaceLine : public QWidget {
    Q_OBJECT

public:
    explicit WorkspaceLine(Session &session, bool chevron, QWidget *parent = nullptr);

    BrandMark *mark() const { return mark_; }
    QString name() const;
    QString plan() const;
    bool showsChevron() const;

private:
    void sync();

    Session &session_;
    BrandMark *mark_;
    TLLabel *name_;
    TLLabel *plan_;
    TLSymbolView *chevron_ = nullptr;
    bool wantsChevron_;
};

class WorkspaceLabel : public WorkspaceLine {
    Q_OBJECT

public:
    explicit WorkspaceLabel(Session &session, QWidget *parent = nullptr)
        : WorkspaceLine(session, false, parent)
    { }
};

// The list of the user's workspaces, a popup under the picker.
class WorkspaceList : public QFrame {
    Q_OBJECT

public:
    explicit WorkspaceList(Session &session, QWidget *parent = nullptr);

signals:
    void chosen(qint64 id);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Up and Down move between the rows.
    void keyPressEvent(QKeyEvent *event) override;
};

// A button while there is a choice: a click, Space or Return opens the list, and focus goes to
// the current workspace's row when the keyboard opened it.
class WorkspacePicker : public QAbstractButton {
    Q_OBJECT

public:
    explicit WorkspacePicker(Session &session, QWidget *parent = nullptr);

    // Opens the list when the user has two or more workspaces.
    void open();
    void choose(qint64 id);
    bool isChoosing() const { return list_ && list_->isVisible(); }
    WorkspaceList *list() const { return list_; }
    WorkspaceLine *line() const { return line_; }
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void syncAccessibility();
    qsizetype workspaceCount() const;

    Session &session_;
    WorkspaceLine *line_;
    QPointer<WorkspaceList> list_;
    bool hovering_ = false;
};

} // namespace tolvane
