#pragma once

// A row that opens a web address in the browser. Only http and https addresses with a host
// count (trimmed first); for anything else the row draws nothing and takes no space. When no
// browser takes the address, a panel hanging from the row says so, with the address to copy.

#include <QtCore/QUrl>
#include <QtWidgets/QAbstractButton>

#include <optional>

namespace tolvane {

class TLPopover;

class LinkRow : public QAbstractButton {
    Q_OBJECT
public:
    LinkRow(const QString &title, const QString &url, QWidget *parent = nullptr);

    // The address the row opens; none when it shows nothing.
    const std::optional<QUrl> &url() const { return url_; }

    // The panel saying no browser opened the address; null while none shows. The address goes
    // to the desktop through `TLDesktop` (app/design/desktop_open.h), which tests play.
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
};

} // namespace tolvane
