#pragma once

// The site install page: the widget key and snippet, the widget's position and the portal's
// theme, the allowed origins (and those refused lately), the help centre's slug and embed, and
// the identify secret, whose new value shows once in the reveal sheet. `CopyValueRow` (shared
// with the e-mail page) shows one value with a Copy button.

#include "app/design/reveal_sheet.h"
#include "app/settings/admin_pages.h"
#include "app/settings/settings_environment.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_loader.h"
#include "client/admin/site.h"

#include <QtCore/QPointer>

class QLineEdit;

namespace tolvane {

class CopyButton;
class InstallPage;
class TLButton;
class WriteError;
class TLLabel;
class TLLabel;
class TLFit;

// A labelled value with a Copy button: on one line where it fits, else the label above the
// value and its button.
class CopyValueRow : public QWidget {
    Q_OBJECT
public:
    CopyValueRow(const QString &label, const QString &value, QWidget *parent = nullptr);

    const QString &value() const { return value_; }
    // The button of the arrangement shown.
    CopyButton *copyButton() const;
    TLFit *fit() const { return fit_; }

private:
    QString value_;
    TLFit *fit_;
};

// A text shown as written on a faint well: the script snippet.
class SnippetBox : public QWidget {
    Q_OBJECT
public:
    explicit SnippetBox(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class InstallContent : public SettingsForm {
    Q_OBJECT
public:
    InstallContent(InstallPage *page, const InstallConfig &loaded, QWidget *parent = nullptr);
    void setValue(const InstallConfig &loaded);

    TLButton *addButton() const { return add_; }
    TLButton *saveButton() const { return save_; }

private:
    void build(const InstallConfig &loaded);
    void sync();
    QPointer<InstallPage> page_;
    InstallConfig loaded_;
    TLButton *add_ = nullptr;
    TLLabel *originHint_ = nullptr;
    TLButton *save_ = nullptr;
};

class InstallPage : public SettingsLoader<InstallConfig, InstallContent> {
    Q_OBJECT
public:
    explicit InstallPage(const SettingsEnvironment &environment, QWidget *parent = nullptr);

    WriteState *state() const { return w_; }
    RevealSheet *reveal() const { return reveal_; }
    const SettingsEnvironment &environment() const { return environment_; }

    // The typed texts: kept across reloads while the page is shown.
    QString newOrigin;
    std::optional<QString> boardSlug; // filled from the record when the content first shows

    void setPosition(const QString &value);
    void setTheme(const QString &value);
    // At once, no question asked; a press while a rotation is written does nothing.
    void rotateWidgetKey();
    bool isRotatingKey() const { return keyRotation_->isBusy(); }
    AdminMinting *keyRotation() const { return keyRotation_; }
    // Nothing while that origin's removal runs.
    void removeOrigin(const QString &origin);
    void addOrigin();
    void saveSlug();
    // Acts at once; nothing while another secret is being made.
    void rotateIdentifySecret();
    // The identify secret is being made: another waits.
    bool isMinting() const { return minting_->isBusy(); }
    AdminMinting *minting() const { return minting_; }
    // The words of a failure of the page's writes; a rotation whose outcome was unknown brings
    // its own, with what the store's read found, and offers its button again by these names.
    QString failureText(const APIError &failure) const;
    static inline const QString widgetKeyRotation = QStringLiteral("rotateWidgetKey");
    static inline const QString identifyRotation = QStringLiteral("identify");

private:
    void change(InstallChange change, const char *what);
    void revealed(const std::optional<QString> &secret);
    static QCoro::Task<std::optional<stores::WriteFailure>> identify(QPointer<InstallPage> page,
        QPointer<QWidget> window, SiteSettingsStore *store, stores::Tell told);
    static QCoro::Task<std::optional<stores::WriteFailure>> add(
        QPointer<InstallPage> page, SiteSettingsStore *store, QString origin, stores::Tell told);
    static QCoro::Task<std::optional<stores::WriteFailure>> rotateKey(
        SiteSettingsStore *store, stores::Tell told);

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminMinting *minting_;
    AdminMinting *keyRotation_; // the widget key's rotation under way
    AdminRemovals *removals_;
    QPointer<RevealSheet> reveal_;
};

} // namespace tolvane
