#include "app/settings/admin_pages.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/clear_layout.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/reveal_sheet.h"
#include "app/settings/admin_style.h"
#include "app/settings/settings_kit.h"
#include "app/settings/settings_text.h"

#include "core/async/work.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

QCoro::Task<> adminReload(QPointer<LoaderBase> loader)
{
    if (loader)
        co_await loader->reload();
}

} // namespace

TLLabel *adminNote(const QString &text, qreal size, const TLColor &color)
{
    auto *label = new TLLabel(text, TLFont::font(size), color);
    label->setWordWrap(true);
    return label;
}

TLButton *adminButton(const QString &title, const QString &objectName, bool reject)
{
    auto *button = new TLButton(title,
        {reject ? TLButtonStyle::Kind::reject : TLButtonStyle::Kind::secondary,
            TLButtonStyle::Size::regular});
    button->setObjectName(objectName);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QWidget *adminLine(std::initializer_list<QWidget *> parts, int gap)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QWidget *part : parts) {
        if (part)
            row->addWidget(part, 0, Qt::AlignVCenter);
        else
            row->addStretch(1);
    }
    return line;
}

QWidget *adminLabelled(const QString &label, QWidget *control)
{
    const AdminStyle::Rows &style = AdminStyle::rows;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style.labelGap);
    auto *title = new TLLabel(label, TLFont::font(style.labelSize, QFont::Medium), TL::textBody);
    title->setWordWrap(true);
    title->setBuddy(control);
    control->setAccessibleName(label);
    column->addWidget(title);
    column->addWidget(control, 0, Qt::AlignLeft);
    return box;
}

void adminFitPicker(QComboBox *picker)
{
    qsizetype longest = 0;
    for (int i = 0; i < picker->count(); ++i)
        longest = std::max(longest, picker->itemText(i).size());
    picker->setMinimumContentsLength(int(longest) + 1);
}

AdminRebuild::AdminRebuild(SettingsFrame *frame)
    : frame_(frame), focus_(TLKeyboard::keepFocus(frame))
{ }

AdminRebuild::~AdminRebuild()
{
    TLKeyboard::restoreFocus(frame_, focus_);
}

std::unique_ptr<AdminRebuild> adminClearBlocks(SettingsFrame *frame)
{
    auto rebuild = std::make_unique<AdminRebuild>(frame);
    tlClearLayout(frame->content());
    return rebuild;
}

namespace {

QCoro::Task<> adminSay(QPointer<QWidget> window, QString said, WriteState::Work then)
{
    if (then) {
        QCoro::Task<> following = then();
        co_await std::move(following);
    }
    TLAccessible::announceInWindow(window, said);
}

} // namespace

WriteState::Work adminSaying(QWidget *page, const QString &said, WriteState::Work then)
{
    const QPointer<QWidget> window(page->window());
    return [window, said, then] { return adminSay(window, said, then); };
}

WriteState::Work adminReloadOf(LoaderBase *loader)
{
    const QPointer<LoaderBase> guarded(loader);
    return [guarded] { return adminReload(guarded); };
}

RevealSheet *adminReveal(QWidget *page, const QString &title, const std::optional<QString> &secret,
    const QString &note, QWidget *window)
{
    if (!secret)
        return nullptr;
    QWidget *host = page;
    if (!host)
        host = QApplication::activeWindow();
    if (!host)
        host = window;
    if (!host) {
        // Nowhere to show it: the program is closing. Said without the secret.
        qCWarning(async::workLog, "a minted secret arrived after every window closed");
        return nullptr;
    }
    return RevealSheet::present(host, title, *secret, note);
}

AdminMinting::AdminMinting(QObject *parent) : QObject(parent) { }

AdminMinting::Hold AdminMinting::hold()
{
    if (isBusy())
        return {};
    const QPointer<AdminMinting> self(this);
    Hold held(new int(0), [self](const int *token) {
        delete token;
        if (self)
            emit self->busyChanged();
    });
    current_ = held;
    origin_ = QApplication::focusWidget();
    emit busyChanged();
    return held;
}

} // namespace tolvane
