#pragma once

// The board's screen kit, which gives the four board sections one look: a section's intro
// (`GrowIntro`), a page scaffold (`GrowPage`), the editor sheet's frame (`GrowSheet`), the
// banner of the board store's error (`GrowErrorBanner`) and a coloured label (`Pill`). The form
// fields are the design system's (app/design/form_field.h). None of them holds state beyond what it
// shows; the screens decide everything else.

#include "app/design/marks.h"
#include "app/design/sheet.h"
#include "app/design/symbol.h"
#include "core/stores/board_store.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLayout;
class QVBoxLayout;

namespace tolvane {

class ErrorBanner;
class GrowStore;
class TLButton;
class TLLabel;
class WriteState;
enum class Section;

// The section's title (24 points, semibold) over its descriptive paragraph (14 points, secondary
// text, as many lines as it needs), 6 apart.
class GrowIntro : public QWidget {
    Q_OBJECT
public:
    explicit GrowIntro(Section section, QWidget *parent = nullptr);

    TLLabel *titleLabel() const { return title_; }
    TLLabel *summaryLabel() const { return summary_; }

private:
    TLLabel *title_;
    TLLabel *summary_;
};

// A page of a board section's detail column: its items stacked 20 apart in a column at most 760
// wide at the left, padded 32 at the sides and 28 above and below, scrolling down inside the
// one page container over the pane's background.
class GrowPage : public QWidget {
    Q_OBJECT
public:
    explicit GrowPage(QWidget *parent = nullptr);

    // Items in order; each takes the column's width.
    void addItem(QWidget *item);
    QVBoxLayout *column() const { return column_; }
    QWidget *columnWidget() const { return holder_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *holder_;
    QVBoxLayout *column_;
};

// The frame of every board editor sheet, a window-modal dialog: a header with the symbol, title
// and subtitle; the editor's content with the last save's failure under it; a footer with
// Cancel and the save button. Escape and Cancel close it at once, also while a save runs. The
// save button (and Ctrl+S) works only while the form can be saved and no save runs; it reads
// "Saving…" meanwhile. The sheet never closes itself: the editor runs its save through
// `writeState()` (the sheet shows its busy flag and failure) and closes the sheet when it is done.
class GrowSheet : public TLSheet {
    Q_OBJECT
public:
    // What the opener awaits after a save (its own reload).
    using Done = std::function<QCoro::Task<>()>;

    GrowSheet(const TLSymbol &icon, const QString &title, const QString &subtitle,
        const QString &saveTitle, QWidget *parent);

    // Takes `content`; it fills the body above the error line.
    void setContent(QWidget *content);
    QWidget *content() const { return content_; }
    void setCanSave(bool canSave);
    bool canSave() const { return canSave_; }
    WriteState *writeState() const { return writes_; }

    TLButton *saveButton() const { return save_; }
    TLButton *cancelButton() const { return cancel_; }
    // Null while there is no failure to show.
    TLLabel *errorLabel() const;
    // Said in place of a failure whose outcome is unknown: what the save makes may have been made
    // (the list read again could not show it), and where to look before saving again.
    void setUnknownOutcomeText(const QString &text);
    // What the form lacks, found as Save was pressed: shown where a failure is, in its style,
    // until it is cleared (none).
    void setFormError(const std::optional<QString> &text);

signals:
    // The save button or Ctrl+S while saving is possible.
    void saveRequested();

protected:
    // The end of a successful save (the store's save has reloaded its list): awaits the
    // opener's `done` and closes the sheet while it is still open.
    static QCoro::Task<> finishSave(QPointer<GrowSheet> self, Done done);

private:
    void sync();
    void requestSave();

    QString saveTitle_;
    QString unknownOutcomeText_;
    std::optional<QString> formError_;
    bool canSave_ = false;
    WriteState *writes_;
    QVBoxLayout *body_;
    QWidget *content_ = nullptr;
    QWidget *errorRow_;
    TLLabel *errorText_;
    TLButton *save_;
    TLButton *cancel_;
};

// The board store's error as an error banner (its message) with "Dismiss" (which clears it);
// nothing at all, taking no room, while there is none.
class GrowErrorBanner : public QWidget {
    Q_OBJECT
public:
    explicit GrowErrorBanner(GrowStore &store, QWidget *parent = nullptr);

    ErrorBanner *banner() const { return banner_; }
    // Held while its column shows the failure in the list's place: it is not said twice.
    void setHeld(bool held);

private:
    void sync();

    QPointer<GrowStore> store_;
    ErrorBanner *banner_;
    bool held_ = false;
};

// A short coloured label: a dot in `hue` and the text, shown as given, on the hue's tint; always
// its full size, growing with its text rather than cutting it.
class Pill : public StatusPill {
    Q_OBJECT
public:
    Pill(const QString &text, const TLColor &hue, QWidget *parent = nullptr);
};

} // namespace tolvane
