/*
 * Builds three message widgets from symbols and wrapping labels: a failure with a retry button, a
 * card with a lock, and a tinted notice. Their constructors set up the layout and the text once,
 * and the paint handlers draw only the background behind the children. Colours are resolved from
 * tokens at each paint, so a repaint is enough to follow a change of scheme.
 */
#include "app/design/banners.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/symbol_view.h"
#include "app/design/texts.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// Fill and border come from one token at different opacities, so the outline stays visible against
// its own tint.
constexpr qreal bannerFillOpacity = 0.10;
constexpr qreal failedBorderOpacity = 0.30;
constexpr qreal planBorderOpacity = 0.28;
constexpr int bannerSymbolGap = 10;
constexpr int failedLineGap = 2;
// The plan card: the platform's standard padding, a lock beside 14-point text.
constexpr int upgradePadding = TLSpace::s16;
constexpr int upgradeSpacing = TLSpace::s8;
constexpr qreal upgradeRadius = 12;
constexpr qreal upgradeTextSize = 14;

// The failure box: the danger tint behind a symbol and two lines.
class FailedBannerBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        tlOutlined(painter, QRectF(rect()), TLRadius::r10,
            TL::danger.resolve(this, bannerFillOpacity),
            TL::danger.resolve(this, failedBorderOpacity));
    }
};

} // namespace

FailedBanner::FailedBanner(
    const QString &title, const QString &reason, std::function<void()> retry, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(TLSpace::s14, TLSpace::s14, TLSpace::s14, TLSpace::s14);
    column->setSpacing(TLSpace::s14);

    // Made without a parent; adding it to the column below hands it to the banner, which then
    // deletes it.
    box_ = new FailedBannerBox;
    auto *row = new QHBoxLayout(box_);
    row->setContentsMargins(TLSpace::s12, TLSpace::s12, TLSpace::s12, TLSpace::s12);
    row->setSpacing(bannerSymbolGap);
    // The symbol sits at the top, sized like the title beside it.
    row->addWidget(
        new TLSymbolView("exclamationmark.circle"_sym, 14, TL::dangerText), 0, Qt::AlignTop);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(failedLineGap);
    auto *titleLabel = new TLLabel(title, TLFont::font(14, QFont::DemiBold), TL::textPrimary);
    titleLabel->setWordWrap(true);
    lines->addWidget(titleLabel);
    auto *reasonLabel = new TLLabel(reason, TLFont::font(13), TL::textSecondary);
    reasonLabel->setObjectName(QStringLiteral("failedBannerReason"));
    reasonLabel->setWordWrap(true);
    reason_ = reasonLabel;
    lines->addWidget(reason_);
    // The labels had no parent until now, since their layout belonged to no widget; joining the
    // row gives them to box_. The stretch of 1 leaves them all the width beside the symbol, which
    // is what they wrap to.
    row->addLayout(lines, 1);
    column->addWidget(box_);

    auto *button = new TLButton(
        DesignText::tr("Try again"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    button->setObjectName(QStringLiteral("tryAgain"));
    // The callback moves into the connection and lives as long as it does. It may be empty, and
    // calling an empty std::function throws, hence the check.
    connect(button, &QAbstractButton::clicked, this, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    retryButton_ = button;
    column->addWidget(retryButton_, 0, Qt::AlignHCenter);
    // Title and reason are joined into one announcement: "Not connected" and "No network" become
    // "Not connected No network".
    TLAccessible::setAlert(this, title + u' ' + reason);
}

UpgradeCard::UpgradeCard(const QString &text, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("upgradeCard"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(TLInsets::all(upgradePadding));
    row->setSpacing(upgradeSpacing);
    // Aligned to the top, so the lock stays beside the first line when the text wraps onto more.
    row->addWidget(new TLSymbolView(
                       "lock"_sym, upgradeTextSize, TL::textPrimary, TLIcon::Weight::regular, this),
        0, Qt::AlignTop);
    auto *label = new TLLabel(text, TLFont::font(upgradeTextSize), TL::textPrimary, this);
    label->setObjectName(QStringLiteral("upgradeText"));
    label->setWordWrap(true);
    text_ = label;
    row->addWidget(label, 1);
}

// Fills a rounded shape and draws no border, unlike the two banners.
void UpgradeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(tlRoundedRect(QRectF(rect()), upgradeRadius), TL::fillSubtle.resolve(this));
}

PlanBanner::PlanBanner(const QString &message, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(TLSpace::s12, TLSpace::s8, TLSpace::s12, TLSpace::s8);
    row->setSpacing(bannerSymbolGap);
    // Centred on the whole message, however many lines it wraps to, where the other two keep their
    // symbol at the top.
    row->addWidget(new TLSymbolView("info.circle"_sym, 13, TL::warningText), 0, Qt::AlignVCenter);
    auto *label = new TLLabel(message, TLFont::font(13), TL::warningText);
    label->setWordWrap(true);
    message_ = label;
    row->addWidget(message_, 1, Qt::AlignVCenter);
}

void PlanBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Resolved against this widget, so a pin on it or on a parent decides the shade.
    tlOutlined(painter, QRectF(rect()), TLRadius::r10, TL::caution.resolve(this, bannerFillOpacity),
        TL::caution.resolve(this, planBorderOpacity));
}

} // namespace tolvane
