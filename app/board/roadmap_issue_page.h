#pragma once

// The page of one idea or bug of the roadmap: its title, status, type, visibility, creation day,
// votes, version, the day it shipped and its text; a menu that sets the status customers see, a
// button that shows or hides it on the public board, the version it shipped in (while shipped)
// and Delete after a confirmation. Every change goes to the service, then the roadmap is loaded
// again; the page learns the new values from its host (`setIssue`). Failures show in the board
// store's error banner. There is no busy state: every press starts its own write.

#include "app/board/board_kit.h"
#include "app/design/confirm_dialog.h"
#include "client/board/roadmap.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

class QLineEdit;
class QMenu;

namespace tolvane {

class AppRouter;
class GrowStore;
class StatGrid;
class TLConfirmDialog;
class TLFit;

class RoadmapIssuePage : public GrowPage {
    Q_OBJECT
public:
    RoadmapIssuePage(
        const RoadmapIssue &issue, GrowStore &store, AppRouter &router, QWidget *parent = nullptr);

    const RoadmapIssue &issue() const { return issue_; }
    const QString &issueId() const { return issue_.id.value; }
    // A reload of the same idea: its new values, the page's own state kept.
    void setIssue(const RoadmapIssue &issue);
    // The version field's text, kept across reloads of the same idea.
    const QString &version() const { return version_; }

    // The shown controls (those of the arrangement that fits the width); null when not shown.
    QWidget *control(const QString &name) const;
    QMenu *statusMenu() const { return statusMenu_; }
    QLineEdit *versionField() const;
    StatGrid *figures() const { return figures_; }
    // The meta row's texts after the pill, in order.
    QStringList metaTexts() const { return meta_; }
    TLConfirmDialog *deleteConfirmation() const { return confirmation_; }

    // Each sends the one value given, then loads the roadmap again on success.
    void update(std::optional<QString> status, std::optional<QString> version,
        std::optional<bool> isPublic);
    void confirmDelete();
    void remove();

private:
    void rebuild();
    // The actions in a row with Delete at its end; in a row with Delete as its symbol; under one
    // another. Never Delete alone on a line of its own.
    enum class Controls { oneRow, shortRow, column };
    QWidget *makeControls(Controls arrangement);
    static QCoro::Task<> write(QPointer<GrowStore> store, RoadmapIssue issue,
        std::optional<QString> status, std::optional<QString> version,
        std::optional<bool> isPublic);
    // `said` is spoken in `window` once the idea is gone.
    static QCoro::Task<> erase(QPointer<GrowStore> store, QPointer<AppRouter> router, AnyID id,
        QPointer<QWidget> window, QString said);

    RoadmapIssue issue_;
    QPointer<GrowStore> store_;
    AppRouter &router_;
    QString version_;
    QMenu *statusMenu_;
    TLFit *controls_ = nullptr;
    StatGrid *figures_ = nullptr;
    QStringList meta_;
    QPointer<TLConfirmDialog> confirmation_;
};

} // namespace tolvane
