#pragma once

// The strip that offers a newer version: "UPDATE", the version and its notes, "Download" and
// "Later". "Download" is offered only for an https address and opens it in the browser; the
// banner stays. "Later" calls `dismiss`. `UpdateBannerHost` shows the banner while the update
// check holds an offer, sliding it in from the top and out again.

#include "core/services/update_check.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>

class QAbstractButton;
class QVariantAnimation;

namespace tolvane {

class TLLabel;

class UpdateBanner : public QWidget {
    Q_OBJECT

public:
    using Opener = std::function<void(const QUrl &)>;

    // `open` defaults to the desktop's browser, a failure said beside "Download".
    UpdateBanner(UpdateManifest manifest, std::function<void()> dismiss, Opener open = {},
        QWidget *parent = nullptr);

    // The address "Download" opens: the manifest's, when it is an https address.
    static std::optional<QUrl> downloadURL(const QString &url);

    QAbstractButton *downloadButton() const { return download_; }
    QAbstractButton *laterButton() const { return later_; }
    TLLabel *headline() const { return headline_; }
    TLLabel *notes() const { return notes_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    UpdateManifest manifest_;
    std::function<void()> dismiss_;
    Opener open_;
    TLLabel *headline_;
    TLLabel *notes_ = nullptr;
    QAbstractButton *download_ = nullptr;
    QAbstractButton *later_;
};

class UpdateBannerHost : public QWidget {
    Q_OBJECT

public:
    UpdateBannerHost(UpdateCheck &check, UpdateBanner::Opener open = {}, QWidget *parent = nullptr);

    UpdateBanner *banner() const { return banner_; }

private:
    void sync();
    void slide(bool in);

    UpdateCheck &check_;
    UpdateBanner::Opener open_;
    QPointer<UpdateBanner> banner_;
    QPointer<QVariantAnimation> animation_;
};

} // namespace tolvane
