#pragma once

// A row that opens a web address in the browser. Only http and https addresses with a host
// count (trimmed first); for anything else the row draws nothing and takes no space. When no
// browser takes the address, a panel hanging from the row says so, with the address to copy.
// Narrower than its title, the row wraps the title onto further lines (an address with no
// spaces breaks anywhere), so a page never gets wider than its column for it.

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
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return url_.has_value(); }
    int heightForWidth(int width) const override;
    // A row without a web address stays hidden whatever its parent asks.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void open();
    // The title's lines laid out in `width` for the text.
    int titleHeight(int width) const;

    QString title_; // as given; the button's text has each "&" doubled
    std::optional<QUrl> url_;
};

} // namespace tolvane
