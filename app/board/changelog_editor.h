#pragma once

// The sheet a changelog entry is written in: a title and a Markdown body with Write and Preview.
// Saving creates or updates the title and body (never the status), selects a new entry, reloads
// the board's changelog, awaits the opener's `done` (the entry page's reload) and closes. A
// failure stays in the sheet with everything written. Cancel closes at once; a save already
// started still runs to its end, and touches the sheet only while it lives.

#include "app/board/board_kit.h"
#include "client/board/roadmap.h"
#include "core/stores/store_support.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QStackedWidget;

namespace tolvane {

class AppRouter;
class GrowStore;
class MarkdownArticle;
class TLSegmented;
class TLTextArea;
class TLTextInput;

class ChangelogEditor : public GrowSheet {
    Q_OBJECT
public:
    ChangelogEditor(GrowStore &store, AppRouter &router, std::optional<ChangelogFull> entry,
        Done done, QWidget *parent);

    const QString &title() const { return title_; }
    const QString &body() const { return body_; }
    bool previewing() const { return previewing_; }
    void setPreviewing(bool previewing);

    TLTextInput *titleField() const { return titleField_; }
    TLTextArea *bodyField() const { return bodyField_; }
    TLSegmented *modePicker() const { return mode_; }
    MarkdownArticle *preview() const { return preview_; }

    void save();

private:
    void syncCanSave();
    static QCoro::Task<std::optional<stores::WriteFailure>> send(QPointer<GrowStore> store,
        QPointer<AppRouter> router, std::optional<AnyID> id, QString title, QString body,
        stores::Tell told);

    QPointer<GrowStore> store_;
    QPointer<AppRouter> router_;
    std::optional<ChangelogFull> entry_;
    Done done_;
    QString title_;
    QString body_;
    bool previewing_ = false;
    TLTextInput *titleField_;
    TLTextArea *bodyField_;
    TLSegmented *mode_;
    QStackedWidget *bodyPages_;
    MarkdownArticle *preview_;
};

} // namespace tolvane
