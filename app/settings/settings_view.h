#pragma once

// The settings section's two columns. `SettingsListView` shows the current workspace and the
// pages in their groups ("YOU" for everyone, "WORKSPACE" and "MONEY" for admins) and writes the
// chosen page into the router. `SettingsDetailHost` follows the router's page: "Choose a setting"
// without one, else a fresh `SettingsPageView` each time the page changes (choosing the page
// already shown rebuilds nothing). The two never talk to each other directly.
//
// `settingsPage` is the one place where a `SettingsPage` becomes the view that edits it.

#include "app/design/list_row.h"
#include "app/settings/settings_environment.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace tolvane {

class TLLabel;

// The page that edits `page`, built afresh with `environment` (whose title is the page's);
// null for a page not built yet.
QWidget *settingsPage(SettingsPage page, const SettingsEnvironment &environment);

class SettingsRow : public TLListRow {
    Q_OBJECT
public:
    SettingsRow(SettingsPage page, bool isSelected, QWidget *parent = nullptr);

    SettingsPage page() const { return page_; }
    void setSelected(bool selected) override;
    TLLabel *titleLabel() const { return title_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsPage page_;
    TLLabel *title_;
};

class SettingsListView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsListView(SettingsEnvironment environment, QWidget *parent = nullptr);

    // The group headings shown, in order.
    QStringList groupTitles() const;
    QList<SettingsRow *> rows() const { return rows_; }
    SettingsRow *row(SettingsPage page) const;

private:
    void rebuild();
    void syncSelection();
    void syncTabStop();

    SettingsEnvironment environment_;
    QVBoxLayout *column_;
    QWidget *holder_;
    QList<QWidget *> built_;
    QList<SettingsRow *> rows_;
    QStringList groupTitles_;
    int fixedItems_ = 0; // the workspace label's
    bool builtForAdmin_ = false;
};

// One page with its title: the page's own view, or the empty pane for a page not built yet.
class SettingsPageView : public QWidget {
    Q_OBJECT
public:
    SettingsPageView(
        SettingsPage page, const SettingsEnvironment &environment, QWidget *parent = nullptr);

    SettingsPage page() const { return page_; }
    // The page's view; null while the page is not built.
    QWidget *content() const { return content_; }

private:
    SettingsPage page_;
    QWidget *content_;
};

class SettingsDetailHost : public QWidget {
    Q_OBJECT
public:
    explicit SettingsDetailHost(SettingsEnvironment environment, QWidget *parent = nullptr);

    // The page shown; null while no page is chosen.
    SettingsPageView *pageView() const { return pageView_; }
    // "Choose a setting"; null while a page is shown.
    QWidget *emptyPane() const { return empty_; }

private:
    void sync();

    SettingsEnvironment environment_;
    QVBoxLayout *layout_;
    QPointer<SettingsPageView> pageView_;
    QPointer<QWidget> empty_;
};

} // namespace tolvane
