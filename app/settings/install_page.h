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
    // The control whose write's words the foot line tells is offered again beside them.
    void offer(QWidget *control);

    QPointer<InstallPage> page_;
    QPointer<WriteError> failure_;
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
    // The words of a failure of the page's writes, and of a rotation whose outcome was unknown
    // with what the store's read found.
    QString failureText(const APIError &failure) const;
    QString unsureText(const APIError &failure, const stores::Unsure &unsure) const;
    // The write whose rotation is in doubt offers its control again beside the words.
    enum class Write { setting, widgetKey, identify };
    Write asked() const { return asked_; }

private:
    void change(InstallChange change, const char *what);
    void revealed(const std::optional<QString> &secret);
    static QCoro::Task<std::optional<stores::WriteFailure>> identify(
        QPointer<InstallPage> page, QPointer<QWidget> window, SiteSettingsStore *store);
    static QCoro::Task<std::optional<APIError>> add(
        QPointer<InstallPage> page, SiteSettingsStore *store, QString origin);
    static QCoro::Task<std::optional<stores::WriteFailure>> rotateKey(SiteSettingsStore *store);

    SettingsEnvironment environment_;
    WriteState *w_;
    AdminMinting *minting_;
    AdminMinting *keyRotation_; // the widget key's rotation under way
    AdminRemovals *removals_;
    QPointer<RevealSheet> reveal_;
    // What the last write asked (a rotation's words differ), and whether an identify secret
    // existed when one was asked for.
    Write asked_ = Write::setting;
    bool wasConfigured_ = false;
};

} // namespace tolvane
