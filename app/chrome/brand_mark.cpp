/*
 * Draws a workspace's mark and, around it, the line, the popup list and the button that switch
 * workspaces. A mark asks the process-wide logo store for its picture, paints initials meanwhile,
 * and repaints when the store signals that its own address has loaded. The line and the picker
 * each listen to the session's change signal and reread the workspace from it, so neither keeps a
 * copy that must be kept in step. A choice travels from a row's click through the list's signal to
 * the picker, which closes the list and queues the switch on the session. All of this runs on the
 * main thread, and the store's sets decide whether an address is fetched again.
 */
#include "app/chrome/brand_mark.h"

#include "app/chrome/chrome_style.h"
#include "app/chrome/chrome_text.h"
#include "app/design/accessibility.h"
#include "app/design/card.h"
#include "app/design/color.h"
#include "app/design/elide.h"
#include "app/design/focus.h"
#include "app/design/font.h"
#include "app/design/keyboard.h"
#include "app/design/label.h"
#include "app/design/launch.h"
#include "app/design/symbol_view.h"
#include "client/identity.h"
#include "client/transport/reply_reader.h"
#include "core/async/work.h"
#include "core/services/format.h"
#include "core/session/session.h"
#include "core/util/graphemes.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace tolvane {

// Walks the name with one index instead of splitting it, so the work stops after two words. For
// "acme  labs inc" the first word spans 0 to 4 and gives "a", both spaces are skipped, the second
// starts at 6 and gives "l", and the result is "AL".
QString workspaceInitials(const std::optional<QString> &name)
{
    const QString fallback = QStringLiteral("TL");
    if (!name || name->isEmpty())
        return fallback;
    // Only the first two words are read: a name may be long, and this runs on every paint.
    QString initials;
    qsizetype at = 0;
    for (int words = 0; words < 2; ++words) {
        // Skipping runs of spaces here keeps leading or doubled spaces from counting as empty
        // words. A name of spaces alone ends the loop at once and leaves the fallback.
        while (at < name->size() && name->at(at) == u' ')
            ++at;
        if (at == name->size())
            break;
        // The last word has no space after it, so a failed search means that the word runs to the
        // end of the name.
        qsizetype end = name->indexOf(u' ', at);
        if (end < 0)
            end = name->size();
        // A letter with its marks, an emoji whole: a word's start is enough to find it.
        initials += Graphemes::first(name->mid(at, std::min<qsizetype>(end - at, 256)));
        at = end;
    }
    // Upper-casing comes last and may lengthen the text: "ß" becomes "SS".
    initials = initials.toUpper();
    return initials.isEmpty() ? fallback : initials;
}

// --- Logos -----------------------------------------------------------------------------------

BrandLogos &BrandLogos::instance()
{
    // The application object owns the store and deletes it on its way down. The guarded pointer
    // then reads null, so a later call makes a new store instead of using a dangling one.
    static QPointer<BrandLogos> logos;
    if (!logos)
        logos = new BrandLogos(QCoreApplication::instance());
    return *logos;
}

BrandLogos::BrandLogos(QObject *parent)
    : QObject(parent),
      network_(new QNetworkAccessManager(this)),
      service_(QString::fromLatin1(identity::defaultServiceAddress))
{
    // A logo is public: nothing of the session, no cookies kept between fetches.
    network_->setCookieJar(nullptr);
}

// Pictures and failures already held stay as they are; the new address counts for the checks made
// after this call.
void BrandLogos::setServiceAddress(QUrl service)
{
    service_ = std::move(service);
}

// Strict parsing leaves a malformed address as an invalid URL instead of repairing it. The answer
// depends on the service address held at the time of the call, and an absent address is refused
// before anything is parsed.
bool BrandLogos::isFetchable(const std::optional<QString> &url)
{
    return url && logoRules::isFetchable(QUrl(*url, QUrl::StrictMode), instance().service_);
}

// The returned image shares its pixels with the stored one, so a lookup on every paint copies no
// picture.
std::optional<QImage> BrandLogos::image(const QString &url) const
{
    const auto found = images_.constFind(url);
    if (found == images_.constEnd())
        return std::nullopt;
    return *found;
}

// An address that failed is not tried again until clear() forgets it, so marks may call this
// freely on each change.
void BrandLogos::request(const QString &url)
{
    if (!isFetchable(url) || images_.contains(url) || pending_.contains(url)
        || failed_.contains(url))
        return;
    // Marked before the fetch starts, because the coroutine's first part runs inside the call
    // itself. It takes the mark off on its own when the reply is in; removing it a second time in
    // the callback does nothing.
    pending_.insert(url);
    async::detach(this)(fetch(url), "logo fetch", [this, url] { pending_.remove(url); });
}

// Pending addresses are kept: a fetch under way still ends by storing its result, and a request
// for the same address meanwhile starts no second one.
void BrandLogos::clear()
{
    images_.clear();
    failed_.clear();
}

// The address is taken by value because the coroutine outlives the caller's string: its frame
// needs its own copy after the first suspension.
QCoro::Task<> BrandLogos::fetch(QString url)
{
    const QPointer<BrandLogos> self(this);
    QNetworkRequest request{QUrl(url, QUrl::StrictMode)};
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Under this policy a redirect is followed only once redirectAllowed is emitted, which gives
    // the handler below its say on every hop.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects);
    // This timeout concerns a transfer that makes no progress, so a slow trickle of bytes would
    // not trip it. The limits below add a deadline of 20 seconds and the body's cap, 2 * 1024 *
    // 1024 = 2,097,152 bytes.
    request.setTransferTimeout(15'000);
    ReplyGuard reply(network_->get(request));
    QNetworkReply *raw = reply.get();
    // Every hop keeps to the same rules: a redirect elsewhere ends the fetch.
    connect(raw, &QNetworkReply::redirected, raw, [raw, service = service_](const QUrl &to) {
        // The service address was copied into the handler, so every hop of one fetch is judged by
        // the same service even if another is set meanwhile.
        if (logoRules::isFetchable(to, service))
            emit raw->redirectAllowed();
        else
            raw->abort();
    });
    ReplyLimits limits;
    limits.maxBytes = maxBytes;
    limits.deadline = std::chrono::seconds(20);
    const ReplyRead read = co_await readReply(raw, limits);
    // The store may have been destroyed while the coroutine was suspended. No member may be
    // touched before this check.
    if (!self)
        co_return;
    // Cleared before either signal goes out, so a slot that looks at the store finds the address
    // settled and not still pending.
    pending_.remove(url);

    std::optional<QImage> image;
    // The reply is looked up again after the wait instead of using the raw pointer. Without a
    // reply the status is 0, which fails the range check below.
    const int status
        = reply.get() ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
    if (read.finished() && reply.get() && reply->error() == QNetworkReply::NoError && status >= 200
        && status < 300)
        image = logoRules::decode(read.body());
    // A network error, a status outside 200 to 299 and a body that does not decode all end here
    // alike, and the mark goes on showing initials.
    if (!image) {
        failed_.insert(url);
        emit failed(url);
        co_return;
    }
    // Stored before the signal, since marks answer it with a repaint that looks the picture up.
    images_.insert(url, *image);
    emit loaded(url);
}

// --- Mark ------------------------------------------------------------------------------------

BrandMark::BrandMark(std::optional<QString> url, std::optional<QString> color,
    std::optional<QString> name, int size, QWidget *parent)
    : QWidget(parent), size_(size), font_(TLFont::font(size * 0.4, QFont::DemiBold))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The signal reaches every mark for every address, so each compares it with its own. Failure
    // needs no connection: the initials are already on screen.
    connect(&BrandLogos::instance(), &BrandLogos::loaded, this, [this](const QString &loaded) {
        if (url_ && *url_ == loaded)
            update();
    });
    set(std::move(url), std::move(color), std::move(name));
}

// The address is kept even when it may not be fetched; the lookup then finds no picture and the
// tile is painted. A logo already held shows at the repaint below, without a new fetch.
void BrandMark::set(
    std::optional<QString> url, std::optional<QString> color, std::optional<QString> name)
{
    url_ = std::move(url);
    color_ = std::move(color);
    name_ = std::move(name);
    if (BrandLogos::isFetchable(url_))
        BrandLogos::instance().request(*url_);
    update();
}

// An absent colour, or one that colorFromHex gives no value for, falls back to the accent as
// resolved for this widget.
QColor BrandMark::tileColor() const
{
    if (const auto color = colorFromHex(color_))
        return *color;
    return TL::accent.resolve(this);
}

bool BrandMark::showsLogo() const
{
    // Only fetchable addresses are ever held, so a lookup is the whole answer.
    return url_ && BrandLogos::instance().image(*url_).has_value();
}

// Starts from the kept font on each call and steps a copy down one pixel at a time, so letters
// that once had to shrink return to full size when the text changes. A mark of side 30 leaves 30 *
// 0.8 = 24 points each way, one of side 22 leaves 17.6.
QFont BrandMark::initialsFont() const
{
    QFont fitted = font_;
    const QRectF room(
        0, 0, size_ * ChromeStyle::markInitialsRoom, size_ * ChromeStyle::markInitialsRoom);
    const QString letters = initials();
    // Stopping at one pixel bounds the loop, however wide the letters are. Width is measured on
    // the letters themselves, height on the whole font, so the size does not depend on which
    // letters have descenders.
    while (fitted.pixelSize() > 1) {
        const QRectF needs = QFontMetricsF(fitted).boundingRect(letters);
        if (needs.width() <= room.width() && QFontMetricsF(fitted).height() <= room.height())
            break;
        fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    return fitted;
}

void BrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, size_, size_);
    const QPainterPath shape = tlRoundedRect(square, cornerRadius());
    const std::optional<QImage> logo
        = url_ ? BrandLogos::instance().image(*url_) : std::optional<QImage>();
    if (logo) {
        // The clip is set inside a save and restore pair so that it ends with the picture and does
        // not cut the hairline drawn afterwards.
        painter.save();
        painter.setClipPath(shape);
        // Fill the square keeping the aspect ratio; what overflows is cropped.
        const QSizeF scaled
            = QSizeF(logo->size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        // Centring splits the overflow evenly. A 200 by 100 logo on a 30-point square scales to 60
        // by 30 and starts at 15 - 30 = -15, losing 15 points on each side.
        const QRectF target(square.center().x() - scaled.width() / 2,
            square.center().y() - scaled.height() / 2, scaled.width(), scaled.height());
        painter.drawImage(target, *logo);
        painter.restore();
    } else {
        painter.fillPath(shape, tileColor());
        painter.setPen(TL::frame::onBrand.resolve(this));
        painter.setFont(initialsFont());
        painter.drawText(square, Qt::AlignCenter, initials());
    }
    // The 1-point hairline inside the edge.
    painter.setPen(QPen(TL::hairline.resolve(this), 1));
    // The pen is centred on its path, so the path moves in by half a point to keep the whole line
    // inside the widget. The radius shrinks by the same half to stay parallel to the tile's edge.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tlRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius() - 0.5));
}

// --- Workspace line --------------------------------------------------------------------------

WorkspaceLine::WorkspaceLine(Session &session, bool chevron, QWidget *parent)
    : QWidget(parent), session_(session), wantsChevron_(chevron)
{
    // Mouse events pass through to whatever holds the line, which lets the whole picker act as one
    // button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ChromeStyle::workspaceGap);
    mark_ = new BrandMark(
        std::nullopt, std::nullopt, std::nullopt, ChromeStyle::workspaceMarkSide, this);
    row->addWidget(mark_, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(ChromeStyle::workspaceLineGap);
    name_ = new TLLabel(QString(), TLFont::of(ChromeStyle::workspaceName), TL::textPrimary, this);
    name_->setObjectName(QStringLiteral("workspaceName"));
    plan_ = new TLLabel(QString(), TLFont::of(ChromeStyle::workspacePlan), TL::textTertiary, this);
    plan_->setObjectName(QStringLiteral("workspacePlan"));
    // One line each at every text size: a longer name or plan ends in "…" and is read whole.
    for (TLLabel *label : {name_, plan_}) {
        label->setElideMode(Qt::ElideRight);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    if (chevron) {
        chevron_ = new TLSymbolView("chevron.up.chevron.down"_sym,
            ChromeStyle::workspaceChevronSide, TL::textTertiary, TLIcon::Weight::bold, this);
        row->addWidget(chevron_, 0, Qt::AlignVCenter);
    }
    connect(&session, &Session::changed, this, &WorkspaceLine::sync);
    sync();
}

QString WorkspaceLine::name() const
{
    return name_->text();
}

QString WorkspaceLine::plan() const
{
    return plan_->text();
}

// Asks whether the chevron was hidden explicitly, not whether it is on screen, so the answer also
// holds before the window is shown.
bool WorkspaceLine::showsChevron() const
{
    return chevron_ && !chevron_->isHidden();
}

// Runs once from the constructor and then on every session change. Without a workspace the mark
// falls back to "TL" on the accent, and the chevron shows only when it was asked for and there are
// at least two workspaces.
void WorkspaceLine::sync()
{
    const std::optional<Workspace> &w = session_.workspace();
    if (w)
        mark_->set(w->logoUrl, w->brandColor, w->name);
    else
        mark_->set(std::nullopt, std::nullopt, std::nullopt);
    name_->setText(w ? w->name : ChromeText::tr("Workspace"));
    plan_->setText(Format::plan(w ? std::optional<QString>(w->plan) : std::nullopt));
    if (chevron_)
        chevron_->setVisible(wantsChevron_ && session_.workspaces().size() >= 2);
}

// --- Workspace list --------------------------------------------------------------------------

namespace {

class WorkspaceRow : public QAbstractButton {
public:
    WorkspaceRow(const Workspace &workspace, bool current, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("workspaceRow-%1").arg(workspace.id));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(workspace.name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(ChromeStyle::listRowInsets);
        row->setSpacing(ChromeStyle::workspaceGap);
        row->addWidget(new BrandMark(workspace.logoUrl, workspace.brandColor, workspace.name,
            ChromeStyle::listMarkSide, this));
        auto *name
            = new TLLabel(workspace.name, TLFont::of(ChromeStyle::listName), TL::textPrimary, this);
        name->setObjectName(QStringLiteral("workspaceRowName"));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        // One line in a list of a fixed width: a longer name ends in "…", read whole as the row's
        // name.
        name->setElideMode(Qt::ElideRight);
        row->addWidget(name, 1);
        row->addSpacing(TLSpace::gapX::sm);
        if (current) {
            auto *check = new TLSymbolView("checkmark"_sym, ChromeStyle::listCheckSide,
                TL::accentText, TLIcon::Weight::bold, this);
            check->setObjectName(QStringLiteral("currentCheck"));
            // The row's children let the mouse through, so a click on the name or the tick still
            // presses the row.
            check->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(check);
        }
        setCheckable(true);
        setChecked(current);
        TLAccessible::setRole(this, QAccessible::RadioButton);
        // Given less than its name needs, the row ends the name in "…".
        TLElide::allow(this);
    }

protected:
    // Only the focus ring is painted here; the mark, name and tick are child widgets that paint
    // themselves. The base class leaves painting to its subclasses, so a row without focus draws
    // nothing of its own.
    void paintEvent(QPaintEvent *) override
    {
        if (!TLFocus::visible(this))
            return;
        QPainter painter(this);
        TLFocus::paintRing(painter, QRectF(rect()), TLRadius::row, this);
    }
};

} // namespace

WorkspaceList::WorkspaceList(Session &session, QWidget *parent)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("workspaceList"));
    // Closing the popup also deletes it, which clears the picker's guarded pointer and lets the
    // picker open a fresh list built from the session as it then is.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(ChromeStyle::listPadding);
    column->setSpacing(TLSpace::gapY::xxs);
    // A plain flag and id: g++ 12 takes an optional's comparison here for a read of an unset value.
    const bool hasCurrent = session.workspace().has_value();
    // The 0 only fills the variable when there is no current workspace; the flag is tested first,
    // so no row is ticked by matching it.
    const qint64 current = hasCurrent ? session.workspace()->id : 0;
    QList<QWidget *> rows;
    QWidget *currentRow = nullptr;
    for (const Workspace &workspace : session.workspaces()) {
        auto *row = new WorkspaceRow(workspace, hasCurrent && current == workspace.id, this);
        // The id is copied for the handler, because the loop's reference points into the session's
        // list, which may change while the popup is open.
        const qint64 id = workspace.id;
        connect(row, &QAbstractButton::clicked, this, [this, id] { emit chosen(id); });
        column->addWidget(row);
        rows.append(row);
        if (row->isChecked())
            currentRow = row;
    }
    // One choice of several: one Tab stop, the arrows moving between the workspaces.
    TLKeyboard::setListRows(this, rows, currentRow);
    // The same width at every text size: a larger text ends more of a name in "…".
    setFixedWidth(ChromeStyle::listWidth);
}

// Up and Down become steps backward and forward in the focus order. Other keys must reach the base
// class, which closes a popup on Escape.
void WorkspaceList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        focusNextPrevChild(event->key() == Qt::Key_Down);
        return;
    }
    QFrame::keyPressEvent(event);
}

void WorkspaceList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tlCard(painter, rect(), TL::surface, ChromeStyle::pickerRadius, this);
}

// --- Picker ----------------------------------------------------------------------------------

WorkspacePicker::WorkspacePicker(Session &session, QWidget *parent)
    : QAbstractButton(parent), session_(session)
{
    setObjectName(QStringLiteral("workspacePicker"));
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, &WorkspacePicker::open);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(ChromeStyle::pickerPadding);
    line_ = new WorkspaceLine(session, true, this);
    layout->addWidget(line_);
    setMinimumHeight(ChromeStyle::pickerMinHeight);
    // As wide as its column gives it: a name longer than that ends in "…".
    QSizePolicy policy = sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Preferred);
    setSizePolicy(policy);
    TLElide::allow(this);
    connect(&session, &Session::changed, this, &WorkspacePicker::syncAccessibility);
    syncAccessibility();
}

qsizetype WorkspacePicker::workspaceCount() const
{
    return session_.workspaces().size();
}

// Brings cursor, focus, role and description into line with the number of workspaces, from the
// constructor and after each session change. The repaint is needed because the hover fill depends
// on that number too.
void WorkspacePicker::syncAccessibility()
{
    const auto &w = session_.workspace();
    setAccessibleName(w ? w->name : ChromeText::tr("Workspace"));
    setAccessibleDescription(
        workspaceCount() >= 2 ? ChromeText::tr("Switch workspace") : QString());
    // With one workspace there is nothing to choose: the line only says where the user is.
    const bool choosable = workspaceCount() >= 2;
    setCursor(choosable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(choosable ? Qt::StrongFocus : Qt::NoFocus);
    TLAccessible::setRole(this, choosable ? QAccessible::Button : QAccessible::StaticText);
    update();
}

// Raises only the height: a hint of 180 by 40 becomes 180 by 46, and the width stays the layout's.
QSize WorkspacePicker::sizeHint() const
{
    return QAbstractButton::sizeHint().expandedTo(QSize(0, ChromeStyle::pickerMinHeight));
}

void WorkspacePicker::open()
{
    // The button can be clicked even with a single workspace, so the count is checked here as
    // well. A list that still exists blocks a second one.
    if (workspaceCount() < 2 || list_)
        return;
    list_ = new WorkspaceList(session_, this);
    connect(list_, &WorkspaceList::chosen, this, &WorkspacePicker::choose);
    // The popup is sized and placed before it is shown, so it does not appear elsewhere first.
    list_->adjustSize();
    // Under the picker, as a popover hangs from its bottom edge.
    list_->move(mapToGlobal(QPoint(0, height() + ChromeStyle::pickerListOffset)));
    list_->show();
    // Opened from the keyboard, the keys go on in the list: on the current workspace's row.
    if (TLFocus::visible(this)) {
        QList<QAbstractButton *> rows = list_->findChildren<QAbstractButton *>();
        // At most the current workspace's row is checked. When the session has no current
        // workspace, focus goes to the first row instead.
        const auto current = std::find_if(
            rows.begin(), rows.end(), [](QAbstractButton *row) { return row->isChecked(); });
        if (current != rows.end())
            (*current)->setFocus(Qt::OtherFocusReason);
        else if (!rows.isEmpty())
            rows.first()->setFocus(Qt::OtherFocusReason);
    }
}

// Runs inside the list's own signal, which a row's click set off. Closing is fine there, as Qt
// defers the deletion that follows a close to the event loop.
void WorkspacePicker::choose(qint64 id)
{
    if (list_) {
        list_->close();
        // Dropped at once and not when the deletion happens, so the picker counts as closed and
        // could open again straight away.
        list_ = nullptr;
    }
    // Started on the next turn of the event loop and owned by the session: the switch ends the
    // window's content of this workspace, this picker included, which must not be on the stack
    // then.
    Session *session = &session_;
    // The handler captures the session and not the picker, which may be gone by then. With the
    // session as the timer's context, the call is dropped if the session is destroyed first.
    QTimer::singleShot(0, session, [session, id] {
        async::detach(session)(session->switchWorkspace(id), "workspace switch");
    });
}

void WorkspacePicker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = hovering_ && workspaceCount() >= 2 ? TL::hairlineStrong.resolve(this, 0.4)
                                                           : TL::fillSubtle.resolve(this);
    painter.fillPath(tlRoundedRect(rect(), ChromeStyle::pickerRadius), fill);
    if (TLFocus::visible(this))
        TLFocus::paintRing(painter, QRectF(rect()), ChromeStyle::pickerRadius, this);
}

// The flag follows the pointer whatever the number of workspaces; painting decides whether it
// shows. A second workspace that arrives while the pointer rests here thus brings up the hover
// fill.
void WorkspacePicker::enterEvent(QEnterEvent *)
{
    hovering_ = true;
    update();
}

void WorkspacePicker::leaveEvent(QEvent *)
{
    hovering_ = false;
    update();
}

} // namespace tolvane
