/*
 * Builds the strip offering a newer version and the host that makes room for it at the top of a
 * window. The host keeps no offer of its own: on each change it reads the update check, makes a
 * fresh banner when there is an offer and slides the present one out when there is none. The
 * banner reports clicks through callbacks, so its dismissal comes back as a change of the check.
 * The host's fixed height is what reveals the banner, and it is 0 at rest without one.
 */
#include "app/chrome/update_banner.h"

#include "app/chrome/chrome_style.h"
#include "app/chrome/chrome_text.h"
#include "app/design/appearance.h"
#include "app/design/button.h"
#include "app/design/desktop_open.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/motion.h"
#include "app/design/text_size_root.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

std::optional<QUrl> UpdateBanner::downloadURL(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme() != QLatin1String("https") || parsed.host().isEmpty())
        return std::nullopt;
    return parsed;
}

UpdateBanner::UpdateBanner(
    UpdateManifest manifest, std::function<void()> dismiss, Opener open, QWidget *parent)
    : QWidget(parent),
      manifest_(std::move(manifest)),
      dismiss_(std::move(dismiss)),
      open_(std::move(open))
{
    setObjectName(QStringLiteral("updateBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(ChromeStyle::bannerInsets);
    row->setSpacing(TLSpace::gapX::md);
    row->addWidget(new PromptLabel(ChromeText::tr("UPDATE"), TL::accentText, false, this), 0,
        Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(ChromeStyle::bannerLineGap);
    headline_ = new TLLabel(ChromeText::tr("Tolvane %1 is available").arg(manifest_.version),
        TLFont::of(ChromeStyle::bannerTitle), TL::textPrimary, this);
    headline_->setObjectName(QStringLiteral("updateHeadline"));
    texts->addWidget(headline_);
    // Without notes no label is made, so notes() answers null and the headline stands alone beside
    // the buttons.
    if (manifest_.notes && !manifest_.notes->isEmpty()) {
        // One line: the notes are cut where the width ends.
        QString line = manifest_.notes->section(u'\n', 0, 0);
        notes_ = new TLLabel(line, TLFont::of(TLText::meta), TL::textSecondary, this);
        notes_->setObjectName(QStringLiteral("updateNotes"));
        // Ignored keeps a long line of notes from setting the banner's width, and with it the
        // window's minimum.
        notes_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        notes_->setWordWrap(false);
        texts->addWidget(notes_);
    }
    row->addLayout(texts, 1);
    row->addSpacing(TLSpace::gapX::md);

    // An address that downloadURL refuses leaves the button out altogether, so downloadButton()
    // can be null while laterButton() is always there.
    if (const auto url = downloadURL(manifest_.url)) {
        auto *download = new TLButton(ChromeText::tr("Download"),
            {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular}, this);
        download->setObjectName(QStringLiteral("updateDownload"));
        const QUrl target = *url;
        connect(download, &QAbstractButton::clicked, this, [this, download, target] {
            if (open_)
                open_(target);
            else
                TLDesktop::open(target, download);
        });
        row->addWidget(download, 0, Qt::AlignVCenter);
        download_ = download;
    }
    auto *later = new TLButton(
        ChromeText::tr("Later"), {TLButtonStyle::Kind::ghost, TLButtonStyle::Size::regular}, this);
    later->setObjectName(QStringLiteral("updateLater"));
    connect(later, &QAbstractButton::clicked, this, [this] {
        if (dismiss_)
            dismiss_();
    });
    row->addWidget(later, 0, Qt::AlignVCenter);
    later_ = later;
}

void UpdateBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TL::surface.resolve(this));
    painter.fillRect(QRect(0, height() - 1, width(), 1), TL::hairline.resolve(this));
}

UpdateBannerHost::UpdateBannerHost(UpdateCheck &check, UpdateBanner::Opener open, QWidget *parent)
    : QWidget(parent), check_(check), open_(std::move(open))
{
    setObjectName(QStringLiteral("updateBannerHost"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(0);
    connect(&check, &UpdateCheck::availableChanged, this, &UpdateBannerHost::sync);
    // An offer the check already holds is shown at once: the host is not visible yet, so slide
    // sets the full height without animating.
    sync();
    // A banner at rest is as tall as it is at the text size.
    TLTextSizeRoot::follow(this, [this] {
        // While a slide runs, the height belongs to the animation.
        if (banner_ && !animation_ && height() > 0)
            setFixedHeight(banner_->sizeHint().height());
    });
}

void UpdateBannerHost::sync()
{
    const auto &available = check_.available();
    if (available) {
        // A new offer replaces the banner instead of changing it. Deletion waits for the event
        // loop, so a signal still being delivered by the old one ends on a live object.
        if (banner_)
            banner_->deleteLater();
        UpdateCheck *check = &check_;
        banner_ = new UpdateBanner(
            *available, [check] { check->dismiss(); }, open_, this);
        layout()->addWidget(banner_);
        slide(true);
    } else if (banner_) {
        slide(false);
    }
}

// Needs a banner in banner_; both calls in sync see to that.
void UpdateBannerHost::slide(bool in)
{
    // A stopped slide does not reach its finished handler, so it can neither set the height nor
    // delete a banner behind the new slide's back.
    if (animation_)
        animation_->stop();
    QPointer<UpdateBanner> banner = banner_;
    const int full = banner->sizeHint().height();
    if (!isVisible() || TLAppearance::reduceMotion()) {
        setFixedHeight(in ? full : 0);
        if (!in)
            banner->deleteLater();
        return;
    }
    // Down from the top edge while fading in; the reverse on the way out. It moves the window's
    // content below it, a layout change, so it takes the layout's motion.
    auto *effect = new QGraphicsOpacityEffect(banner);
    banner->setGraphicsEffect(effect);
    auto *animation = new QVariantAnimation(this);
    TLMotion::apply(*animation, TLMotion::slow());
    animation->setStartValue(in ? 0.0 : 1.0);
    animation->setEndValue(in ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this,
        [this, banner, effect, full](const QVariant &value) {
            const qreal t = value.toReal();
            setFixedHeight(qRound(full * t));
            if (banner) {
                effect->setOpacity(t);
                // Keeps the banner's bottom edge on the host's. With a full height of 60 and t at
                // 0.25 the host is 15 high and the banner sits at -45, showing its lowest quarter.
                banner->move(0, height() - full);
            }
        });
    connect(animation, &QVariantAnimation::finished, this, [this, banner, in, full] {
        setFixedHeight(in ? full : 0);
        if (banner) {
            // Removing the effect also deletes it, and the resting banner paints directly again.
            banner->setGraphicsEffect(nullptr);
            if (!in)
                banner->deleteLater();
        }
    });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tolvane
