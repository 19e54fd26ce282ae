#pragma once

// A row that opens a web address in the browser. Only http and https addresses with a host
// count (trimmed first); for anything else the row draws nothing and takes no space. When no
// browser takes the address, a panel hanging from the row says so, with the address to copy.

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

namespace tolvane {

class TLPopover;

class LinkRow : public QAbstractButton {
    Q_OBJECT
public:
    LinkRow(const QString &title, const QString &url, QWidget *parent = nullptr);

    // The address the row opens; none when it shows nothing.
    const std::optional<QUrl> &url() const { return url_; }

    // How every row hands its address to the desktop: true when something took it. The
    // desktop's browser unless a test says otherwise (an empty opener restores it).
    using Opener = std::function<bool(const QUrl &)>;
    static void setOpener(Opener opener);
    // The panel saying no browser opened the address; null while none shows.
    TLPopover *unopenedNotice() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // A row without a web address stays hidden whatever its parent asks.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void open();

    QString title_; // as given; the button's text has each "&" doubled
    std::optional<QUrl> url_;
    QPointer<TLPopover> notice_;
};

} // namespace tolvane
