#include "app/design/loader.h"

#include "app/design/appearance.h"
#include "app/design/launch.h"
#include "app/design/pane_states.h"
#include "app/design/texts.h"
#include "app/design/write_state.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>

namespace tolvane {

using namespace literals;

namespace {

constexpr int loaderSpinnerSide = 20;
constexpr qreal loaderSpinnerLine = 2.5;
constexpr int loaderSpinnerSweep = 270;
constexpr int loaderSpinnerTickMs = 16;
constexpr int loaderSpinnerTurnMs = 900;

// A progress spinner centred in all the space offered: an arc that turns, or stands still for
// users who asked for less motion.
class LoaderSpinner : public QWidget {
public:
    LoaderSpinner()
    {
        setObjectName(QStringLiteral("loaderSpinner"));
        setAccessibleName(appText("Loader", "Loading"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        timer_.setInterval(loaderSpinnerTickMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 360 * loaderSpinnerTickMs / loaderSpinnerTurnMs) % 360;
            update();
        });
    }
    QSize sizeHint() const override { return QSize(loaderSpinnerSide, loaderSpinnerSide); }

protected:
    void showEvent(QShowEvent *) override
    {
        if (!TLAppearance::reduceMotion())
            timer_.start();
    }
    void hideEvent(QHideEvent *) override { timer_.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(TL::textTertiary.resolve(this), loaderSpinnerLine);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const qreal inset = loaderSpinnerLine / 2;
        const QRectF box(
            QRectF(rect()).center() - QPointF(loaderSpinnerSide / 2.0, loaderSpinnerSide / 2.0),
            QSizeF(loaderSpinnerSide, loaderSpinnerSide));
        painter.drawArc(
            box.adjusted(inset, inset, -inset, -inset), -angle_ * 16, loaderSpinnerSweep * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

} // namespace

LoaderBase::LoaderBase(QWidget *parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), spinner_(new LoaderSpinner)
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(spinner_);
}

QCoro::Task<> LoaderBase::reload()
{
    started_ = true;
    return loadValue(loads_.begin(this));
}

void LoaderBase::retry()
{
    tl::launch(this, reload(), "page retry");
}

QCoro::Task<> LoaderBase::reloadOf(QPointer<LoaderBase> loader)
{
    if (!loader)
        co_return;
    co_await loader->reload();
}

void LoaderBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!started_)
        tl::launch(this, reload(), "page load");
}

void LoaderBase::showPage(QWidget *page)
{
    if (!page)
        page = new QWidget;
    QWidget *old = page_;
    page_ = page;
    stack_->addWidget(page);
    stack_->setCurrentWidget(page);
    if (old) {
        stack_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    if (failurePane_) {
        stack_->removeWidget(failurePane_);
        failurePane_->deleteLater();
    }
    applyValueShown();
}

void LoaderBase::applyValueShown()
{
    error_.reset();
    setPhase(Phase::loaded);
    emit loadApplied();
}

void LoaderBase::applyFailure(const std::exception_ptr &failure)
{
    if (hasValue())
        return; // a failed reload leaves the page as it was
    error_ = failureText(failure);
    // The failure text is shown as it came, never looked up as one of our texts.
    auto *pane = new EmptyStateView(
        {
            .title = appText("Loader", "This page could not load"),
            .message = *error_,
            .actionTitle = appText("Loader", "Try again"),
            .primaryAction = false,
            .action = [this] { retry(); },
        },
        new SymbolTile("exclamationmark.triangle"_sym, TL::textSecondary));
    pane->setObjectName(QStringLiteral("loaderFailure"));
    if (failurePane_) {
        stack_->removeWidget(failurePane_);
        failurePane_->deleteLater();
    }
    failurePane_ = pane;
    stack_->addWidget(pane);
    stack_->setCurrentWidget(pane);
    setPhase(Phase::failed);
    emit loadApplied();
}

void LoaderBase::setPhase(Phase phase)
{
    phase_ = phase;
}

} // namespace tolvane
