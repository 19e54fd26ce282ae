#pragma once

// The picked report. `ReportDetail` runs it on the service over the last 7, 30 or 90 days (30 at
// first), shapes the result on a worker and shows one of four states: the plan's refusal, a
// failure with "Try again", a skeleton while it runs, or the report. Above the report an
// administrator may see a note offering to count reports in this computer's time zone, and
// after a save or copy a note says how it went. Its header holds the range picker and the Export
// menu (save as PDF, Markdown, JSON or CSV; copy as Markdown or JSON).
// `ReportDetailHost` is the detail column: "Pick a report" without one, a fresh `ReportDetail`
// for each picked report, renamed in place when only its title changes.
//
// A run superseded by a newer one (another range, "Try again", the time-zone change) is dropped
// when it returns, as is any work that returns after the page is gone.

#include "client/json/json_value.h"
#include "core/reports/presentation.h"
#include "core/stores/reports_store.h"

#include "app/reports/report_platform.h"
#include "app/reports/report_rules.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

#include <optional>

class QAction;
class QMenu;
class QVBoxLayout;

namespace tolvane {

class AppRouter;
class ReportBody;
class ReportRunStore;
class Session;

// Makes the run store of one report page, a child of `parent` (the page).
using ReportRunFactory = std::function<ReportRunStore *(const QString &reportId, QObject *parent)>;
class TLButton;
class TLSegmented;

class ReportDetail : public QWidget {
    Q_OBJECT
public:
    // The note after a save or copy.
    struct ExportNote {
        QString text;
        std::optional<QString> file; // the saved file; only after a save
        bool failed = false;
        bool operator==(const ExportNote &) const = default;
    };

    ReportDetail(const ReportRunFactory &runs, const QString &reportId, const QString &title,
        Session &session, AppRouter &router, ReportPlatform platform, QWidget *parent = nullptr);

    const QString &reportId() const { return reportId_; }
    const QString &title() const { return title_; }
    // Renames the page; nothing runs again.
    void setTitle(const QString &title);

    int range() const { return range_; }
    const std::optional<JSONValue> &result() const;
    // The shaped result; none while there is no result.
    const std::optional<ReportPresentation> &presentation() const;
    // The failure's text as the page shows it; none for the plan's refusal.
    std::optional<QString> error() const;
    bool planRequired() const;
    bool settingZone() const;
    const std::optional<ExportNote> &exportNote() const { return exportNote_; }
    // Whether a run is on its way.
    bool isRunning() const;

    // Another range: the note goes and the report runs again; the same range does nothing.
    void setRange(int days);
    // Runs again; the note stays.
    void rerun();
    // Asks the service to count reports in `zone`, then runs again.
    void useTimezone(const QString &zone);
    void save(ReportRules::ExportFormat format);
    void copy(ReportRules::ExportFormat format);
    void reveal(const QString &path, QWidget *from);
    void dismissNote();

    // The bytes of a format made from the shown report; none without one, or when the PDF could
    // not be drawn. The text formats are made on a worker.
    QCoro::Task<std::optional<QByteArray>> exportData(ReportRules::ExportFormat format);

    TLSegmented *rangePicker() const { return rangePicker_; }
    TLButton *exportButton() const { return exportButton_; }
    QMenu *exportMenu() const { return exportMenu_; }
    QAction *exportAction(ReportRules::ExportFormat format, bool copy = false) const;
    // The shown pieces; null when not shown.
    ReportBody *body() const { return body_; }
    QWidget *stateWidget() const { return state_; }
    QWidget *zoneNote() const { return zoneNote_; }
    QWidget *noteBanner() const { return banner_; }
    // The identifier of this computer's zone, when the service could use it.
    std::optional<QString> localZoneId() const;

signals:
    // Each time the shown state changes (a run started or ended, a note came or went).
    void stateChanged();

private:
    QWidget *makeHeader();
    void syncState();
    void syncNotes();
    void syncExport();
    void setNote(std::optional<ExportNote> note);
    bool showsZoneNote() const;
    // The run the page asks for now: its range from today, in this computer's zone.
    ReportRunStore::Request request() const;
    QCoro::Task<> saveAs(ReportRules::ExportFormat format);
    QCoro::Task<> writeTo(QString path, QByteArray bytes);
    QCoro::Task<> copyAs(ReportRules::ExportFormat format);

    QString reportId_;
    QString title_;
    QPointer<Session> session_;
    AppRouter &router_;
    ReportPlatform platform_;
    int range_ = ReportRules::defaultRange;
    ReportRunStore *runs_; // a child: lives as long as the page
    std::optional<ExportNote> exportNote_;
    // A note just written, spoken once when it shows; a rebuild of the notes says it no more.
    bool noteIsNew_ = false;

    TLSegmented *rangePicker_;
    TLButton *exportButton_;
    QMenu *exportMenu_;
    QVBoxLayout *column_;
    QWidget *notes_;
    QVBoxLayout *notesColumn_;
    QWidget *state_ = nullptr;
    ReportBody *body_ = nullptr;
    QWidget *zoneNote_ = nullptr;
    QWidget *banner_ = nullptr;
};

class ReportDetailHost : public QWidget {
    Q_OBJECT
public:
    ReportDetailHost(ReportRunFactory runs, Session &session, AppRouter &router,
        ReportPlatform platform, QWidget *parent = nullptr);

    // Null while no report is picked.
    ReportDetail *detail() const { return detail_; }
    QWidget *emptyState() const { return empty_; }

private:
    void sync();
    QString title() const;

    ReportRunFactory runs_;
    Session &session_;
    AppRouter &router_;
    ReportPlatform platform_;
    QVBoxLayout *column_;
    QPointer<ReportDetail> detail_;
    QPointer<QWidget> empty_;
};

} // namespace tolvane
