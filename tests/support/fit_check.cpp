#include "tests/support/fit_check.h"

#include "app/design/elide.h"
#include "app/design/scroll.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabBar>

#include <algorithm>
#include <functional>
#include <optional>

namespace tolvane::test {

namespace {

// Controls that show their text on one line: cut when narrower than their size hint.
bool bearsOneLine(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return !label->wordWrap();
    return qobject_cast<const QAbstractButton *>(&widget)
        || qobject_cast<const QComboBox *>(&widget) || qobject_cast<const QTabBar *>(&widget);
}

// Controls that scroll what they hold: only their minimum counts.
bool scrollsItsContent(const QWidget &widget)
{
    return qobject_cast<const QAbstractScrollArea *>(&widget)
        || qobject_cast<const QLineEdit *>(&widget)
        || qobject_cast<const QAbstractSpinBox *>(&widget)
        || qobject_cast<const QAbstractSlider *>(&widget);
}

bool hasShownChildren(const QWidget &widget)
{
    for (const QObject *child : widget.children()) {
        const auto *shown = qobject_cast<const QWidget *>(child);
        if (shown && !shown->isWindow() && shown->isVisible())
            return true;
    }
    return false;
}

// The least height a widget that wraps needs at `width`: a layout's minimum for that width (its
// preferred height counts what could scroll), else the widget's own height for the width.
int fitLeastHeight(const QWidget &widget, int width)
{
    const QLayout *layout = widget.layout();
    if (!layout)
        return widget.heightForWidth(width);
    const QMargins margins = widget.contentsMargins();
    const int inner = width - margins.left() - margins.right();
    const int least = layout->hasHeightForWidth() ? layout->minimumHeightForWidth(inner)
                                                  : layout->minimumSize().height();
    return least + margins.top() + margins.bottom();
}

QString fitText(const QWidget &widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    if (const auto *box = qobject_cast<const QComboBox *>(&widget))
        return box->currentText();
    return widget.accessibleName();
}

QString fitName(const QWidget &widget)
{
    return widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                         : widget.objectName();
}

QString fitPath(const QWidget &root, const QWidget &widget)
{
    QStringList names{fitName(widget)};
    if (&widget == &root)
        return names.first();
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (!up->objectName().isEmpty())
            names.prepend(up->objectName());
        if (up == &root)
            break;
    }
    return names.join(u'/');
}

QRect fitRect(const QWidget &root, const QWidget &widget)
{
    return QRect(widget.mapTo(&root, QPoint(0, 0)), widget.size());
}

// The first parent that cuts `widget`, with the part of it that shows there.
std::optional<std::pair<const QWidget *, QRect>> fitCut(const QWidget &root, const QWidget &widget)
{
    // What lies outside the checked widget itself is not its business.
    if (&widget == &root)
        return std::nullopt;
    QRect shown = fitRect(root, widget);
    for (const QWidget *up = widget.parentWidget(); up; up = up->parentWidget()) {
        const QRect room = fitRect(root, *up);
        bool scrollsAcross = false;
        bool scrollsDown = false;
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(up->parentWidget());
            area && area->viewport() == up) {
            scrollsAcross = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            scrollsDown = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        }
        const bool cutAcross = shown.left() < room.left() || shown.right() > room.right();
        const bool cutDown = shown.top() < room.top() || shown.bottom() > room.bottom();
        if ((cutAcross && !scrollsAcross) || (cutDown && !scrollsDown))
            return std::pair{up, shown.intersected(room)};
        // What scrolls out of sight can be scrolled back; further up only the rest counts.
        shown = shown.intersected(room);
        if (up == &root || shown.isEmpty())
            break;
    }
    return std::nullopt;
}

// A scroll area that scrolls sideways, unless it is one of the blocks made to (TLSideways): the
// width its content needs beyond its view.
int fitSideways(const QWidget &widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(&widget);
    if (!area || TLSideways::allowed(area)
        || area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    const QScrollBar *bar = area->horizontalScrollBar();
    return bar->maximum() - bar->minimum();
}

// What makes a scroll area scroll sideways, so a finding says what to mend: the deepest shown
// widgets in its view that could not end inside it even at their least width, named with their
// text and that width; failing those, the deepest that end past it as they are laid out.
QString fitPastTheEdge(const QWidget &root, const QAbstractScrollArea &area)
{
    const QWidget *view = area.viewport();
    const int edge = view->width();
    QStringList names;
    const auto name = [&](const QWidget &widget) {
        names.append(fitPath(root, widget) + QStringLiteral(" \"") + fitText(widget)
            + QStringLiteral("\" least ")
            + QString::number(std::max(widget.minimumSizeHint().width(), widget.minimumWidth())));
    };
    // Whether anything under `widget` ends past the edge, at its least width or as laid out.
    const std::function<bool(const QWidget &, bool)> visit
        = [&](const QWidget &widget, bool atLeast) {
              bool past = false;
              for (const QObject *child : widget.children()) {
                  const auto *shown = qobject_cast<const QWidget *>(child);
                  // A scroll area's bars sit at its edge by design; only its view holds content.
                  const auto *scroller = qobject_cast<const QAbstractScrollArea *>(&widget);
                  if (!shown || shown->isWindow() || !shown->isVisible()
                      || (scroller && shown != scroller->viewport()))
                      continue;
                  // A view is as narrow as its area; what it holds is what may pass the edge.
                  if (scroller) {
                      past = visit(*shown, atLeast) || past;
                      continue;
                  }
                  const int width = atLeast
                      ? std::max(shown->minimumSizeHint().width(), shown->minimumWidth())
                      : shown->width();
                  if (shown->mapTo(view, QPoint(width, 0)).x() <= edge)
                      continue;
                  past = true;
                  if (!visit(*shown, atLeast))
                      name(*shown);
              }
              return past;
          };
    if (!visit(*view, true))
        visit(*view, false);
    return QStringLiteral("past the edge: ") + names.join(QStringLiteral("; "));
}

// The settings form kit's card caption, which heads the card after it in its column.
constexpr char fitCaptionName[] = "settingsCardCaption";

// A caption farther above what it heads than its column's gap: the column gave it room its
// lines do not use, which a block below claiming more height than it is given leaves over.
// The gap runs from the bottom of the caption's text (it is top-aligned) to the block's top: a
// margin around the text is part of the gap, which a reader sees as empty room all the same.
std::optional<FitFinding> fitCaptionApart(const QWidget &root, const QWidget &caption)
{
    if (caption.objectName() != QLatin1String(fitCaptionName))
        return std::nullopt;
    const QWidget *parent = caption.parentWidget();
    const auto *column = parent ? qobject_cast<const QBoxLayout *>(parent->layout()) : nullptr;
    if (!column || column->direction() != QBoxLayout::TopToBottom)
        return std::nullopt;
    const QWidget *headed = nullptr;
    for (int index = column->indexOf(&caption) + 1; index < column->count() && !headed; ++index) {
        const QWidget *next = column->itemAt(index)->widget();
        // Room put there on purpose is the page's business.
        if (!next)
            return std::nullopt;
        if (next->isVisible())
            headed = next;
    }
    if (!headed)
        return std::nullopt;
    int below = caption.contentsMargins().bottom();
    if (const auto *label = qobject_cast<const QLabel *>(&caption))
        below += label->margin();
    const int lines = (caption.hasHeightForWidth() ? caption.heightForWidth(caption.width())
                                                   : caption.sizeHint().height())
        - below;
    const int gap = fitRect(root, *headed).top() - (fitRect(root, caption).top() + lines);
    const int spacing = std::max(0, column->spacing());
    if (gap <= spacing)
        return std::nullopt;
    return FitFinding{fitPath(root, caption), fitText(caption),
        QStringLiteral("stands apart from ") + fitPath(root, *headed), QSize(caption.width(), gap),
        QSize(caption.width(), spacing)};
}

void fitVisit(const QWidget &root, const QWidget &widget, QList<FitFinding> &findings)
{
    if (!widget.isVisible())
        return;
    if (const int beyond = fitChecksSideways ? fitSideways(widget) : 0; beyond > 0) {
        const auto *area = static_cast<const QAbstractScrollArea *>(&widget);
        const QSize view = area->viewport()->size();
        findings.append({fitPath(root, widget), fitPastTheEdge(root, *area),
            QStringLiteral("scrolls sideways"), view, QSize(view.width() + beyond, view.height())});
    }
    const bool leaf = !hasShownChildren(widget);
    const bool oneLine = bearsOneLine(widget);
    if (leaf || oneLine || widget.hasHeightForWidth()) {
        const QSize size = widget.size();
        const QSize hint = widget.sizeHint();
        const QSize minimum = widget.minimumSizeHint();
        QSize needed(-1, -1);
        if (widget.hasHeightForWidth()) {
            needed.setWidth(minimum.width());
            needed.setHeight(fitLeastHeight(widget, size.width()));
        } else if (scrollsItsContent(widget)) {
            needed = minimum;
        } else if (oneLine || leaf) {
            needed = hint.isValid() ? hint : minimum;
        }
        // One that may end in "…" may be as narrow as it is made; its height still counts.
        if (TLElide::allowed(&widget))
            needed.setWidth(-1);
        const QString path = fitPath(root, widget);
        const QString text = fitText(widget);
        if (needed.width() > size.width())
            findings.append({path, text, QStringLiteral("narrower"), size, needed});
        else if (needed.height() > size.height())
            findings.append({path, text, QStringLiteral("shorter"), size, needed});
        else if (const auto cut = fitCut(root, widget))
            findings.append({path, text, QStringLiteral("cut by ") + fitPath(root, *cut->first),
                size, cut->second.size()});
    }
    if (std::optional<FitFinding> apart = fitCaptionApart(root, widget))
        findings.append(*apart);
    // A field's or a box's own parts (its clear button, its arrow) are the control's business.
    if (scrollsItsContent(widget) && !qobject_cast<const QAbstractScrollArea *>(&widget))
        return;
    if (qobject_cast<const QComboBox *>(&widget))
        return;
    for (const QObject *child : widget.children()) {
        const auto *inner = qobject_cast<const QWidget *>(child);
        if (inner && !inner->isWindow())
            fitVisit(root, *inner, findings);
    }
}

} // namespace

QString FitFinding::toString() const
{
    QString line = path;
    if (!text.isEmpty())
        line += QStringLiteral(" \"") + text + u'"';
    if (problem.startsWith(QLatin1String("stands apart"))) {
        return line
            + QStringLiteral(": %1 by %2, its column's gap is %3")
                  .arg(problem)
                  .arg(size.height())
                  .arg(needed.height());
    }
    const bool cut = problem.startsWith(QLatin1String("cut"));
    return line
        + QStringLiteral(": %1, %2×%3, %4 %5×%6")
              .arg(problem)
              .arg(size.width())
              .arg(size.height())
              .arg(cut ? QStringLiteral("shows") : QStringLiteral("needs"))
              .arg(needed.width())
              .arg(needed.height());
}

QList<FitFinding> fitFindings(QWidget &root)
{
    // Layout requests are posted, and each level of a tree posts the next one up in turn; a
    // screen that places its pieces by hand may do so in a queued call after one.
    for (int round = 0; round < 32; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    QList<FitFinding> findings;
    fitVisit(root, root, findings);
    return findings;
}

::testing::AssertionResult fitsWithoutCuts(QWidget &root, const QString &what)
{
    const QList<FitFinding> findings = fitFindings(root);
    if (findings.isEmpty())
        return ::testing::AssertionSuccess();
    QStringList lines;
    for (const FitFinding &finding : findings)
        lines.append(QStringLiteral("  ") + finding.toString());
    return ::testing::AssertionFailure() << (what.isEmpty() ? fitName(root) : what).toStdString()
                                         << ": " << findings.size() << " cut:\n"
                                         << lines.join(u'\n').toStdString();
}

::testing::AssertionResult piecesApart(const QWidget &row)
{
    QStringList faults;
    QList<const QWidget *> placed;
    for (const QWidget *piece :
        row.findChildren<const QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect box = piece->geometry();
        const QString name = piece->objectName();
        if (!row.rect().contains(box))
            faults << QStringLiteral("%1 outside the row").arg(name);
        for (const QWidget *other : std::as_const(placed)) {
            const QRect was = other->geometry();
            if (was.intersects(box))
                faults << QStringLiteral("%1 over %2").arg(name, other->objectName());
            else if (was.top() < box.bottom() && box.top() < was.bottom()
                && std::abs(box.center().y() - was.center().y()) > 1)
                faults << QStringLiteral("%1 not centred with %2").arg(name, other->objectName());
        }
        placed.append(piece);
    }
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults.join(u'\n').toStdString();
}

} // namespace tolvane::test
