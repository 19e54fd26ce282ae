// The words of a refused press, shown beside the control it was made on (press_detail.h).

#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/press_detail.h"
#include "app/design/symbol_view.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QHBoxLayout>

#include <algorithm>

namespace tolvane::TLKeyboard::pressDetail {

namespace {

// As the inline notes beside a form's controls are set.
constexpr qreal pressNoteTextSize = 12.5;
// The widest a note stands, and its room from the control and from the edge of what holds it.
constexpr int pressNoteWidth = 360;
constexpr int pressNoteGap = TLSpace::s6;
// How often whether its reason stands is asked, besides each change of the view around it.
constexpr int pressNoteCheckMs = 100;

// The words of one refused press: a raised box under its control, in the pane the control
// scrolls in (clipped by it as the control is), over what lies there without moving it (what a
// decision acts on counts as read only where it stands still). Kept inside the pane's view while
// the control is out of it, at the edge nearest the control.
class PressNote : public QWidget {
public:
    PressNote(QWidget *host, QWidget *control, const QString &words, std::function<bool()> stands)
        : QWidget(host), control_(control), stands_(std::move(stands))
    {
        setObjectName(QStringLiteral("pressRefusal"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(TLSpace::s10, TLSpace::s6, TLSpace::s10, TLSpace::s6);
        row->setSpacing(TLSpace::s5);
        row->addWidget(new TLSymbolView("info.circle"_sym, pressNoteTextSize, TL::textSecondary), 0,
            Qt::AlignTop);
        label_ = new TLLabel(words, TLFont::font(pressNoteTextSize), TL::textSecondary);
        label_->setObjectName(QStringLiteral("pressRefusalText"));
        label_->setWordWrap(true);
        row->addWidget(label_, 1);
        QList<QWidget *> starts{control};
        pressWatchUp(this, watched_, starts);
        connect(&timer_, &QTimer::timeout, this, &PressNote::check);
        timer_.start(pressNoteCheckMs);
        place();
        raise();
    }

    // Goes once its reason went or its control did.
    void check()
    {
        if (!control_ || !stands_ || !stands_()) {
            hide();
            deleteLater();
            return;
        }
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            QTimer::singleShot(0, this, [self = QPointer<PressNote>(this)] {
                if (self)
                    self->check();
            });
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(TL::hairlineStrong.resolve(this), 1));
        painter.setBrush(TL::cardRaised.resolve(this));
        painter.drawPath(tlRoundedRect(box, TLRadius::r8));
    }

private:
    void place()
    {
        QWidget *host = parentWidget();
        if (!control_ || !host || !control_->isVisible()) {
            hide();
            return;
        }
        const int room = std::max(1, host->width() - 2 * pressNoteGap);
        const int width = std::min({pressNoteWidth, room, std::max(sizeHint().width(), 1)});
        const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
        const QRect at(control_->mapTo(host, QPoint(0, 0)), control_->size());
        int y = at.bottom() + 1 + pressNoteGap;
        // Above the control where the view has no room under it.
        if (y + height > host->height() - pressNoteGap && at.top() - pressNoteGap - height >= 0)
            y = at.top() - pressNoteGap - height;
        y = std::clamp(
            y, pressNoteGap, std::max(pressNoteGap, host->height() - height - pressNoteGap));
        const int x = std::clamp(
            at.left(), pressNoteGap, std::max(pressNoteGap, host->width() - width - pressNoteGap));
        setGeometry(x, y, width, height);
        if (isHidden())
            show();
        raise();
    }

    QPointer<QWidget> control_;
    std::function<bool()> stands_;
    QList<QPointer<QWidget>> watched_;
    TLLabel *label_;
    QTimer timer_;
};

// The one note of each window: a refusal after it takes its place.
QHash<const QWidget *, QPointer<PressNote>> &pressNotes()
{
    static QHash<const QWidget *, QPointer<PressNote>> notes;
    return notes;
}

// Where a note beside `control` stands: the view of the nearest pane it scrolls in, else its
// window.
QWidget *pressNoteHost(QWidget *control)
{
    for (QWidget *up = control->parentWidget(); up && !up->isWindow(); up = up->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
        if (area && area->viewport() == up)
            return up;
    }
    return control->window();
}

} // namespace

void showRefusal(QWidget *control, const QString &words, std::function<bool()> stands)
{
    if (!control || words.isEmpty() || !control->isVisible())
        return;
    QPointer<PressNote> &note = pressNotes()[control->window()];
    if (note)
        delete note.data();
    note = new PressNote(pressNoteHost(control), control, words, std::move(stands));
}

} // namespace tolvane::TLKeyboard::pressDetail
