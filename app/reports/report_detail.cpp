/*
 * Runs one report over a chosen number of days and shows the outcome under a header for the range
 * and the exports; a host swaps such pages as the router's report changes. Requests go to the
 * page's `ReportRunStore`, whose signals lead back to syncState, which rebuilds the main block
 * from what the store then holds: plan refusal, failure, skeleton or report. syncNotes rebuilds
 * the zone and export notes above that block and emits stateChanged. Saving and copying both take
 * their bytes from exportData and report through setNote. The coroutines here hold a `QPointer` to
 * the page and test it after each wait, since the page can be deleted while they are suspended.
 */
#include "app/reports/report_detail.h"

#include "app/design/accessibility.h"
#include "app/design/banners.h"
#include "app/design/button.h"
#include "app/design/card.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/motion.h"
#include "app/design/pane_states.h"
#include "app/design/popup_menu.h"
#include "app/design/scroll.h"
#include "app/design/segmented.h"
#include "app/design/symbol_view.h"
#include "app/design/transitions.h"
#include "app/reports/report_body.h"
#include "app/reports/report_pdf.h"
#include "app/reports/reports_style.h"
#include "app/reports/reports_text.h"
#include "app/shell/app_router.h"
#include "core/reports/export.h"
#include "core/session/session.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace tolvane {

using namespace literals;
using ReportRules::ExportFormat;

namespace {

// The export note's box: the surface colour inside a hairline.
class NoteBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Colours are resolved at each paint, so a repaint is enough to pick up changed ones.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen of width 1 is centred on its path, so the box is inset by half of that. At a width
        // of 100 the edges run at 0.5 and 99.5 and the line covers 0 to 1 and 99 to 100; on the
        // bare rectangle its outer half would be clipped.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(TL::hairline.resolve(this), 1));
        painter.setBrush(TL::surface.resolve(this));
        painter.drawPath(tlRoundedRect(box, ReportsStyle::detail.bannerRadius));
    }
};

// The text of a text format, made from a copy of the presentation: nothing shared is touched.
// None when the format cannot hold what the report holds.
std::optional<QString> exportText(ExportFormat format, const ReportPresentation &report,
    const QString &reportId, const QString &title, const QLocale &locale)
{
    // Runs on a worker, so it works from its arguments alone. The switch has no default, which
    // lets a compiler warn when a new format is not handled; PDF leaves it for the empty result
    // because exportData makes that one by another route.
    switch (format) {
    case ExportFormat::markdown:
        return ReportExport::markdown(report, title, locale);
    case ExportFormat::json:
        return ReportExport::json(report, reportId, title);
    case ExportFormat::csv:
        return ReportCSV::make(report, title);
    case ExportFormat::pdf:
        break;
    }
    return {};
}

// Writes the whole file or leaves whatever was there: the error's text, or none.
std::optional<QString> writeWhole(const QString &path, const QByteArray &bytes)
{
    // `QSaveFile` writes to a temporary file and puts it in the place of `path` only at commit, so
    // each return before that leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // The error is read before cancelWriting, which sets an error of its own and would hide
        // the real cause, such as a full disk.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // Buffered data is flushed here, so a write that seemed to succeed can still fail at this
    // point.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

// --- Detail -----------------------------------------------------------------------------------

ReportDetail::ReportDetail(const ReportRunFactory &runs, const QString &reportId,
    const QString &title, Session &session, AppRouter &router, ReportPlatform platform,
    QWidget *parent)
    : QWidget(parent),
      reportId_(reportId),
      title_(title),
      session_(&session),
      router_(router),
      platform_(std::move(platform)),
      runs_(runs(reportId, this))
{
    setObjectName(QStringLiteral("reportDetail"));
    setWindowTitle(title_);
    const ReportsStyle::Detail &style = ReportsStyle::detail;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(makeHeader());

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("reportPage"));
    auto *frame = new QHBoxLayout(page);
    frame->setContentsMargins(style.padding, style.padding, style.padding, style.padding);
    auto *holder = new QWidget(page);
    holder->setMaximumWidth(style.maxWidth);
    column_ = new QVBoxLayout(holder);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(style.spacing);
    notes_ = new QWidget(holder);
    notesColumn_ = new QVBoxLayout(notes_);
    notesColumn_->setContentsMargins(0, 0, 0, 0);
    notesColumn_->setSpacing(style.spacing);
    // The notes stay at index 0 and the stretch stays last; syncState counts on this when it
    // inserts the main block at index 1.
    column_->addWidget(notes_);
    column_->addStretch(1);
    frame->addWidget(holder, 1);
    auto *scroll = new TLScroll(page, this);
    scroll->setObjectName(QStringLiteral("reportScroll"));
    outer->addWidget(scroll, 1);

    // The free-plan banner follows the list's latest word; the zone note, who is signed in.
    connect(&router, &AppRouter::reportsAreFreeChanged, this, &ReportDetail::syncState);
    connect(&session, &Session::meChanged, this, &ReportDetail::syncNotes);
    connect(runs_, &ReportRunStore::changed, this, &ReportDetail::syncState);
    connect(runs_, &ReportRunStore::isSettingZoneChanged, this, &ReportDetail::syncNotes);
    // The signals are connected before the run starts, so its first change is not missed. This
    // first call gives the page a block to show at once; with no block before it, nothing fades.
    syncState();
    tl::launch(this)(runs_->run(request()), "report run");
}

const std::optional<JSONValue> &ReportDetail::result() const
{
    return runs_->result();
}

const std::optional<ReportPresentation> &ReportDetail::presentation() const
{
    return runs_->presentation();
}

// The error's text, or none when the plan refused the report. A refusal is left to planRequired,
// so callers must ask both to know that a run did not fail.
std::optional<QString> ReportDetail::error() const
{
    const std::optional<APIError> &error = runs_->error();
    if (!error || error->isPlanRequired())
        return std::nullopt;
    return error->message();
}

bool ReportDetail::planRequired() const
{
    return runs_->error() && runs_->error()->isPlanRequired();
}

bool ReportDetail::settingZone() const
{
    return runs_->isSettingZone();
}

bool ReportDetail::isRunning() const
{
    return runs_->isRunning();
}

// Built anew for each run from the current range, clock, zone and default locale, so a retry after
// midnight is dated by the new day. Clock and zone fall back to the system's where the platform
// supplies no function for them.
ReportRunStore::Request ReportDetail::request() const
{
    const QTimeZone zone = platform_.zone ? platform_.zone() : QTimeZone::systemTimeZone();
    const ReportRules::Dates dates = ReportRules::dates(
        range_, platform_.now ? platform_.now() : QDateTime::currentDateTime(), zone);
    return {dates.from, dates.to, QLocale(), zone};
}

QWidget *ReportDetail::makeHeader()
{
    const ReportsStyle::Detail &style = ReportsStyle::detail;
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("reportToolbar"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(
        style.headerHorizontal, style.headerVertical, style.headerHorizontal, style.headerVertical);
    row->setSpacing(style.headerSpacing);
    row->addStretch(1);

    rangePicker_ = new TLSegmented(header);
    rangePicker_->setObjectName(QStringLiteral("reportRange"));
    rangePicker_->setAccessibleName(ReportsText::tr("Range"));
    rangePicker_->setToolTip(ReportsText::tr("Range"));
    // A segment's value is its number of days as text, 30 being "30"; the handler below turns it
    // back into a number and setRange drops what is not among the ranges.
    for (const int days : ReportRules::ranges) {
        rangePicker_->addSegment(ReportsText::tr("%1 days").arg(days), QString::number(days),
            QStringLiteral("range-%1").arg(days));
    }
    // Set before `chosen` is connected, so showing the first range cannot start a run.
    rangePicker_->setCurrentValue(QString::number(range_));
    connect(rangePicker_, &TLSegmented::chosen, this,
        [this](const QString &value) { setRange(value.toInt()); });
    row->addWidget(rangePicker_, 0, Qt::AlignVCenter);

    exportButton_ = new TLButton(ReportsText::tr("Export"), {TLButtonStyle::Kind::ghost}, header);
    exportButton_->setObjectName(QStringLiteral("exportButton"));
    exportButton_->setSymbol("square.and.arrow.up"_sym);
    exportButton_->setToolTip(
        ReportsText::tr("Save or copy this report as PDF, Markdown, JSON or CSV"));
    exportMenu_ = new QMenu(exportButton_);
    exportMenu_->setObjectName(QStringLiteral("exportMenu"));
    exportMenu_->addSection(ReportsText::tr("Save as"));
    for (const ExportFormat format : ReportRules::exportFormats) {
        QAction *action = exportMenu_->addAction(ReportRules::menuTitle(format));
        // The object name is the key by which exportAction finds the entry, so the prefix and the
        // extension must stay the same in both places.
        action->setObjectName(QStringLiteral("saveAs-") + ReportRules::extension(format));
        connect(action, &QAction::triggered, this, [this, format] { save(format); });
    }
    exportMenu_->addSection(ReportsText::tr("Copy"));
    QAction *copyMarkdown = exportMenu_->addAction(ReportsText::tr("Copy as Markdown"));
    // This name and the JSON one are written out, yet exportAction builds them from the format's
    // extension; the two spellings have to agree.
    copyMarkdown->setObjectName(QStringLiteral("copyAs-md"));
    connect(copyMarkdown, &QAction::triggered, this, [this] { copy(ExportFormat::markdown); });
    QAction *copyJson = exportMenu_->addAction(ReportsText::tr("Copy as JSON"));
    copyJson->setObjectName(QStringLiteral("copyAs-json"));
    connect(copyJson, &QAction::triggered, this, [this] { copy(ExportFormat::json); });
    // Opened without a nested event loop, below the button.
    connect(exportButton_, &QAbstractButton::clicked, this, [this] {
        TLPopupMenu::popUpUnder(exportMenu_, exportButton_);
        // The menu opens on its first item, which a screen reader says as the menu comes: a menu
        // with none active is silent until an arrow moves into it.
        for (QAction *action : exportMenu_->actions()) {
            // A section heading is itself a separator action, so "Save as", the first in the list,
            // is passed over and the first format becomes active.
            if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
                exportMenu_->setActiveAction(action);
                break;
            }
        }
    });
    row->addWidget(exportButton_, 0, Qt::AlignVCenter);
    return header;
}

// Finds a menu entry by its object name. Only Markdown and JSON have a copy entry, so asking for a
// copy of PDF or CSV gives null.
QAction *ReportDetail::exportAction(ExportFormat format, bool copy) const
{
    return exportMenu_->findChild<QAction *>(
        (copy ? QStringLiteral("copyAs-") : QStringLiteral("saveAs-"))
        + ReportRules::extension(format));
}

void ReportDetail::setTitle(const QString &title)
{
    // An equal title stops here because syncState would rebuild the whole report. A new one needs
    // that rebuild, as the title is drawn inside the body.
    if (title_ == title)
        return;
    title_ = title;
    setWindowTitle(title_);
    syncState();
}

std::optional<QString> ReportDetail::localZoneId() const
{
    // Unlike request, this has no fallback to the system's zone: without the platform's function
    // the id is empty, and no zone note is offered unless the rules accept the id.
    const QString id = platform_.zone ? QString::fromUtf8(platform_.zone().id()) : QString();
    if (!ReportRules::isZoneId(id))
        return std::nullopt;
    return id;
}

// True only for an admin, on a report that names its zone, when the local zone is known and its id
// differs. With the report in "Europe/Paris" and the computer in "Asia/Tokyo" the note shows; with
// both in "Europe/Paris" it does not.
bool ReportDetail::showsZoneNote() const
{
    if (!presentation() || !presentation()->timezone || !session_ || !session_->isAdmin())
        return false;
    const std::optional<QString> local = localZoneId();
    return local && *local != *presentation()->timezone;
}

void ReportDetail::syncExport()
{
    // The same three conditions decide whether a report is on screen, so what can be exported is
    // what can be seen.
    exportButton_->setEnabled(presentation().has_value() && !planRequired() && !error());
    // Another range of a report the plan leaves out would only be refused again.
    rangePicker_->setEnabled(!planRequired());
}

void ReportDetail::syncState()
{
    syncExport();
    // The body is made again only for a new state; the notes above it change on their own.
    // Where a result comes or goes, the old content fades out as the new one fades in.
    const bool hadResult = body_ != nullptr;
    const bool hasResult = presentation() && !planRequired() && !error();
    // The first call has no old block and does not fade. Skeleton to report goes from false to
    // true and fades; report to report, as when the title changes, is true both times and swaps at
    // once.
    const bool transition = state_ && hadResult != hasResult;
    if (transition)
        TLTransition::fadeAway(state_, 0, TLMotion::standard());
    if (state_) {
        column_->removeWidget(state_);
        state_->hide();
        // Detaching takes the old block out of the page's children at once, so a search by object
        // name finds only the new one. Deletion waits for the event loop because this can run
        // inside a click on the old block itself, such as the failure banner's retry.
        state_->setParent(nullptr);
        state_->deleteLater();
    }
    state_ = nullptr;
    // `body_` is either null or the same widget as `state_`, so the two must be cleared together.
    body_ = nullptr;
    QWidget *holder = column_->parentWidget();
    // The refusal is asked about first because error() leaves it out; further down, it would pass
    // for a run that is still loading or for a report.
    if (planRequired()) {
        state_ = new UpgradeCard(ReportsText::tr("This report needs a paid plan."), holder);
    } else if (error()) {
        state_ = new FailedBanner(
            ReportsText::tr("Could not run this report"), *error(), [this] { rerun(); }, holder);
        state_->setObjectName(QStringLiteral("reportFailed"));
    } else if (!presentation()) {
        state_ = new ReportSkeleton(holder);
    } else {
        body_ = new ReportBody(
            *presentation(), title_, router_.reportsAreFree(), false, platform_.openHelp, holder);
        state_ = body_;
    }
    // Index 1 puts the block between the notes and the stretch.
    column_->insertWidget(1, state_);
    if (transition)
        TLTransition::riseIn(state_, 0, TLMotion::standard());
    // The notes depend on whether a report is showing, so they follow each change of state.
    // stateChanged goes out from there, once the new block is in place.
    syncNotes();
}

void ReportDetail::syncNotes()
{
    const ReportsStyle::Detail &style = ReportsStyle::detail;
    // Both notes are made afresh each time, so the pointers to the old ones are cleared before the
    // conditions below decide which come back.
    tlClearLayout(notesColumn_);
    zoneNote_ = nullptr;
    banner_ = nullptr;
    // Only above a report: the plan, failure and loading states stand alone.
    const bool report = presentation() && !planRequired() && !error();
    if (report && showsZoneNote()) {
        // showsZoneNote is true only when there is a local id, so there is a value to take here.
        const QString local = *localZoneId();
        zoneNote_ = new QWidget(notes_);
        zoneNote_->setObjectName(QStringLiteral("zoneNote"));
        auto *row = new QHBoxLayout(zoneNote_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(style.noteSpacing);
        row->addWidget(new TLSymbolView("clock"_sym, style.noteSize, TL::textTertiary,
                           TLIcon::Weight::regular, zoneNote_),
            0, Qt::AlignVCenter);
        auto *text
            = new TLLabel(ReportsText::tr("Reports use %1 time.").arg(*presentation()->timezone),
                TLFont::font(style.noteSize), TL::textSecondary, zoneNote_);
        text->setObjectName(QStringLiteral("zoneNoteText"));
        text->setWordWrap(true);
        row->addWidget(text);
        auto *button = new TLButton(settingZone() ? ReportsText::tr("Changing…")
                                                  : ReportsText::tr("Use %1 instead").arg(local),
            {TLButtonStyle::Kind::ghost}, zoneNote_);
        button->setObjectName(QStringLiteral("useZoneButton"));
        button->setEnabled(!settingZone());
        // The zone is captured by value: a click applies the one the button names, even if the
        // computer's zone has changed since.
        connect(button, &QAbstractButton::clicked, this, [this, local] { useTimezone(local); });
        row->addWidget(button, 0, Qt::AlignVCenter);
        row->addStretch(1);
        notesColumn_->addWidget(zoneNote_);
    }
    if (report && exportNote_) {
        const ExportNote &note = *exportNote_;
        banner_ = new NoteBox(notes_);
        banner_->setObjectName(QStringLiteral("exportNote"));
        auto *row = new QHBoxLayout(banner_);
        row->setContentsMargins(style.bannerHorizontal, style.bannerVertical,
            style.bannerHorizontal, style.bannerVertical);
        row->setSpacing(style.bannerSpacing);
        row->addWidget(new TLSymbolView(note.failed ? "exclamationmark.triangle"_sym
                                                    : "checkmark.circle"_sym.filled(),
                           style.bannerSize, note.failed ? TL::warningText : TL::successText,
                           TLIcon::Weight::regular, banner_),
            0, Qt::AlignVCenter);
        auto *text = new TLLabel(note.text, TLFont::font(style.bannerSize), TL::textBody, banner_);
        text->setObjectName(QStringLiteral("exportNoteText"));
        text->setWordWrap(true);
        // The notes are also rebuilt when the zone or the signed-in user changes. The flag is
        // spent on the first showing, so a screen reader is not told of the same export again; a
        // note set while no report shows keeps its flag until one does.
        if (noteIsNew_) {
            noteIsNew_ = false;
            if (note.failed)
                TLAccessible::setAlert(text, note.text);
            else
                TLAccessible::setStatus(text);
        }
        row->addWidget(text, 1);
        row->addSpacing(style.bannerSpacing);
        // Only a finished save carries a file; copies and failures have none and so get no folder
        // button.
        if (note.file) {
            auto *show = new TLButton(
                ReportsText::tr("Show in Folder"), {TLButtonStyle::Kind::ghost}, banner_);
            show->setObjectName(QStringLiteral("showInFolder"));
            const QString file = *note.file;
            connect(
                show, &QAbstractButton::clicked, this, [this, file, show] { reveal(file, show); });
            row->addWidget(show, 0, Qt::AlignVCenter);
        }
        auto *dismiss = new TLButton(QString(), {TLButtonStyle::Kind::ghost}, banner_);
        dismiss->setObjectName(QStringLiteral("dismissNote"));
        dismiss->setSymbol("xmark"_sym);
        dismiss->setAccessibleName(ReportsText::tr("Dismiss"));
        dismiss->setToolTip(ReportsText::tr("Dismiss"));
        connect(dismiss, &QAbstractButton::clicked, this, &ReportDetail::dismissNote);
        row->addWidget(dismiss, 0, Qt::AlignVCenter);
        notesColumn_->addWidget(banner_);
    }
    // A hidden widget takes neither room nor spacing in the layout, so the main block moves up to
    // the top when there is no note.
    notes_->setVisible(zoneNote_ || banner_);
    emit stateChanged();
}

void ReportDetail::setNote(std::optional<ExportNote> note)
{
    // An equal note keeps the one on screen and is not announced a second time.
    if (exportNote_ == note)
        return;
    exportNote_ = std::move(note);
    noteIsNew_ = exportNote_.has_value();
    syncNotes();
}

void ReportDetail::setRange(int days)
{
    // The check against the current range also ends the loop if setting the picker below makes it
    // report the same value again.
    if (!ReportRules::ranges.contains(days) || days == range_)
        return;
    range_ = days;
    rangePicker_->setCurrentValue(QString::number(days));
    // The note spoke of the previous range's export. It is cleared without setNote, so it leaves
    // the screen at the next syncNotes, not here.
    exportNote_.reset();
    tl::launch(this)(runs_->run(request()), "report run");
}

void ReportDetail::rerun()
{
    tl::launch(this)(runs_->run(request()), "report run");
}

void ReportDetail::useTimezone(const QString &zone)
{
    // The button is disabled during a change; this also stops a call that comes by another way, so
    // one change is under way at a time.
    if (runs_->isSettingZone())
        return;
    tl::launch(this)(runs_->useTimezone(zone, request()), "report time zone");
}

// Gives the file's bytes, or none when there is no report, the format cannot be made or the page
// went meanwhile. Callers must test their own pointer to the page before they take none for a
// failure.
QCoro::Task<std::optional<QByteArray>> ReportDetail::exportData(ExportFormat format)
{
    if (!presentation())
        co_return std::nullopt;
    const QPointer<ReportDetail> self(this);
    if (format == ExportFormat::pdf) {
        // Widgets draw the page, so it is recorded on this thread; the document is written from
        // the recording on a worker, where its cost keeps no window waiting.
        std::optional<ReportDrawing> drawing = drawReportPage(*presentation(), title_);
        if (!drawing)
            co_return std::nullopt;
        // The recording is moved into the task, so the worker owns it and needs nothing of the
        // page.
        QFuture<std::optional<QByteArray>> writing = QtConcurrent::run(
            [drawing = std::move(*drawing)] { return writeReportPDF(drawing); });
        std::optional<QByteArray> document = co_await writing;
        if (!self)
            co_return std::nullopt;
        co_return document;
    }
    // Report, id, title and locale are copied here, before the wait. A new run or a new title can
    // then replace the page's own values without changing the export under way.
    QFuture<std::optional<QByteArray>> making
        = QtConcurrent::run([format, report = *presentation(), id = reportId_, title = title_,
                                locale = QLocale()]() -> std::optional<QByteArray> {
              const std::optional<QString> text = exportText(format, report, id, title, locale);
              if (!text)
                  return std::nullopt;
              return text->toUtf8();
          });
    std::optional<QByteArray> bytes = co_await making;
    if (!self)
        co_return std::nullopt;
    co_return bytes;
}

void ReportDetail::save(ExportFormat format)
{
    tl::launch(this)(saveAs(format), "report save");
}

QCoro::Task<> ReportDetail::saveAs(ExportFormat format)
{
    const QPointer<ReportDetail> self(this);
    // The bytes are made before a name is asked for, so a failure is told without opening a
    // dialog, and what is saved is the report as it was when the user chose the format.
    QCoro::Task<std::optional<QByteArray>> making = exportData(format);
    const std::optional<QByteArray> bytes = co_await std::move(making);
    if (!self)
        co_return;
    if (!bytes) {
        setNote(
            ExportNote{ReportsText::tr("Could not make the file. Try again."), std::nullopt, true});
        co_return;
    }
    const QString suggested = ReportExport::filename(title_, ReportRules::extension(format),
        platform_.now ? platform_.now() : QDateTime::currentDateTime(),
        platform_.zone ? platform_.zone() : QTimeZone::systemTimeZone());
    // The question returns at once; the file chosen is written only while the page lives. The
    // function is copied: the page, and its platform, may go while it runs.
    const auto choose = platform_.chooseSaveFile;
    if (!choose)
        co_return;
    choose(this, suggested, ReportRules::nameFilter(format),
        [self, data = *bytes](const QString &path) {
            // An empty path means that no file was chosen: nothing is written and the note stays
            // as it was.
            if (self && !path.isEmpty())
                tl::launch(self)(self->writeTo(path, data), "report write");
        });
}

// Path and bytes are taken by value because the caller's may be gone once this suspends; the path
// is needed again after the wait.
QCoro::Task<> ReportDetail::writeTo(QString path, QByteArray bytes)
{
    const QPointer<ReportDetail> self(this);
    QFuture<std::optional<QString>> writing = QtConcurrent::run(
        [target = path, data = std::move(bytes)] { return writeWhole(target, data); });
    const std::optional<QString> failure = co_await writing;
    if (!self)
        co_return;
    // The optional holds the error's text, so a value means failure and none means that the file
    // is in place.
    if (failure) {
        setNote(ExportNote{*failure, std::nullopt, true});
        co_return;
    }
    setNote(ExportNote{ReportsText::tr("Saved %1").arg(QFileInfo(path).fileName()), path, false});
}

void ReportDetail::copy(ExportFormat format)
{
    // Only the two text formats with a copy entry go further; any other is ignored without a note.
    if (format != ExportFormat::markdown && format != ExportFormat::json)
        return;
    tl::launch(this)(copyAs(format), "report copy");
}

QCoro::Task<> ReportDetail::copyAs(ExportFormat format)
{
    const QPointer<ReportDetail> self(this);
    QCoro::Task<std::optional<QByteArray>> making = exportData(format);
    const std::optional<QByteArray> bytes = co_await std::move(making);
    if (!self)
        co_return;
    // Empty bytes count as a failure here, so the clipboard is not overwritten with nothing.
    if (!bytes || bytes->isEmpty()) {
        setNote(ExportNote{
            ReportsText::tr("Could not copy the report. Try again."), std::nullopt, true});
        co_return;
    }
    // Plain text only: whatever the clipboard held is replaced.
    QGuiApplication::clipboard()->setText(QString::fromUtf8(*bytes));
    setNote(ExportNote{format == ExportFormat::json
            ? ReportsText::tr("Copied as JSON. Paste it anywhere.")
            : ReportsText::tr("Copied as Markdown. Paste it anywhere."),
        std::nullopt, false});
}

void ReportDetail::reveal(const QString &path, QWidget *from)
{
    if (platform_.reveal)
        platform_.reveal(path, from);
}

void ReportDetail::dismissNote()
{
    setNote(std::nullopt);
}

// --- Host -------------------------------------------------------------------------------------

ReportDetailHost::ReportDetailHost(ReportRunFactory runs, Session &session, AppRouter &router,
    ReportPlatform platform, QWidget *parent)
    : QWidget(parent),
      runs_(std::move(runs)),
      session_(session),
      router_(router),
      platform_(std::move(platform))
{
    setObjectName(QStringLiteral("reportDetailHost"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    connect(&router, &AppRouter::reportIdChanged, this, &ReportDetailHost::sync);
    connect(&router, &AppRouter::reportTitleChanged, this, &ReportDetailHost::sync);
    // Builds the first page or the empty state. A widget is not visible during its construction,
    // so sync announces nothing on this call.
    sync();
}

QString ReportDetailHost::title() const
{
    const QString &title = router_.reportTitle();
    // A report with no title yet is shown under its id; when the title arrives, sync passes it on.
    return title.isEmpty() ? router_.reportId().value_or(QString()) : title;
}

void ReportDetailHost::sync()
{
    const std::optional<QString> id = router_.reportId();
    // Id and title change by separate signals. When only the title changes, the page is renamed
    // and kept, with its range, its note and its result; making a new one would run the report
    // again.
    if (id && detail_ && detail_->reportId() == *id) {
        detail_->setTitle(title());
        return;
    }
    // With neither this nor the check above, a title signal while no report is chosen would
    // rebuild the same empty state.
    if (!id && empty_)
        return;
    // Another report: the page before goes with all of its state.
    for (QWidget *gone : {static_cast<QWidget *>(detail_), empty_.data()}) {
        if (!gone)
            continue;
        column_->removeWidget(gone);
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    detail_ = nullptr;
    empty_ = nullptr;
    if (id) {
        // The page starts its run in its constructor, so making it is all that is needed. It gets
        // its own copy of the platform's functions and calls the factory once, for its own store.
        detail_ = new ReportDetail(runs_, *id, title(), session_, router_, platform_, this);
        column_->addWidget(detail_);
        setWindowTitle(detail_->title());
        // A report opened from the list says which it is, once, where it opens.
        if (isVisible())
            TLAccessible::announceInWindow(this, detail_->title());
    } else {
        EmptyState state;
        state.prompt = ReportsText::tr("no report chosen");
        state.title = ReportsText::tr("Pick a report");
        state.message = ReportsText::tr("Reports run on the server. Choose one and it opens here.");
        auto *empty
            = new EmptyStateView(state, new SymbolTile("chart.bar"_sym, TL::textSecondary), this);
        empty->setObjectName(QStringLiteral("reportNoneChosen"));
        empty_ = empty;
        column_->addWidget(empty);
        // Clears the name of the report that was open before.
        setWindowTitle(QString());
    }
}

} // namespace tolvane
