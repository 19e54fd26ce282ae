#include "app/design/reveal_sheet.h"

#include "app/design/copy_button.h"
#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/painting.h"
#include "app/design/texts.h"

#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

namespace {

constexpr QSize revealMinimumSize{460, 240};
constexpr int revealSecretPadding = 10;
constexpr int revealPagePadding = TLSpace::s20;

// The secret: read-only, selectable, wrapped anywhere (a key has no spaces), exactly as tall as
// its lines.
class RevealSecretView : public QTextEdit {
public:
    explicit RevealSecretView(const QString &secret)
    {
        setObjectName(QStringLiteral("revealSecret"));
        setUndoRedoEnabled(false);
        setAcceptRichText(false);
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        TLFont::set(this, TLFont::font(14, QFont::Normal, TLFont::Design::monospaced));
        document()->setDocumentMargin(0);
        // The box behind is the background; text colours follow the application palette.
        QPalette own;
        own.setColor(QPalette::Base, Qt::transparent);
        setPalette(own);
        viewport()->setAutoFillBackground(false);
        setPlainText(secret);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        fitHeight();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

private:
    void fitHeight()
    {
        const int height
            = std::max(QFontMetrics(font()).height(), qCeil(document()->size().height()))
            + 2 * frameWidth();
        if (height != this->height())
            setFixedHeight(height);
    }
};

class RevealSecretBox : public QWidget {
public:
    explicit RevealSecretBox(QWidget *content)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(
            revealSecretPadding, revealSecretPadding, revealSecretPadding, revealSecretPadding);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        tlOutlined(painter, QRectF(rect()), TLRadius::r8, TL::fillSubtle.resolve(this),
            QColor(Qt::transparent));
    }
};

} // namespace

RevealSheet::RevealSheet(
    const QString &title, const QString &secret, const QString &note, QWidget *parent)
    : TLSheet(title, parent)
{
    setMinimumSize(revealMinimumSize);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(revealPagePadding, revealPagePadding, revealPagePadding, 0);
    column->setSpacing(TLSpace::s12);

    auto *noteLabel = new TLLabel(note, TLFont::body(), TL::textSecondary);
    noteLabel->setWordWrap(true);
    column->addWidget(noteLabel);
    secret_ = new RevealSecretView(secret);
    column->addWidget(new RevealSecretBox(secret_));
    copy_ = new CopyButton(secret, DesignText::tr("Copy"));
    copy_->setObjectName(QStringLiteral("revealCopy"));
    copy_->setSecret(true);
    copy_->setAutoDefault(false);
    column->addWidget(copy_, 0, Qt::AlignLeft);
    column->addStretch();
    setBody(body);

    setFooterInsets({revealPagePadding, TLSpace::s12, revealPagePadding, revealPagePadding});
    done_ = new TLButton(
        DesignText::tr("Done"), {TLButtonStyle::Kind::primary, TLButtonStyle::Size::regular});
    done_->setObjectName(QStringLiteral("revealDone"));
    connect(done_, &QAbstractButton::clicked, this, &QDialog::accept);
    addFooterButton(done_);
    setDefaultButton(done_);
    // Focus starts on "Done", so no text caret blinks inside the secret.
    setInitialFocus(done_);
}

RevealSheet *RevealSheet::present(
    QWidget *parent, const QString &title, const QString &secret, const QString &note)
{
    auto *sheet = new RevealSheet(title, secret, note, parent);
    sheet->TLSheet::present();
    return sheet;
}

QString RevealSheet::shownSecret() const
{
    return secret_->toPlainText();
}

void RevealSheet::done(int result)
{
    // Closing drops the secret: nothing of it stays in the sheet, however long the sheet
    // object lives on.
    secret_->clear();
    copy_->clearFromClipboard();
    copy_->clearCopyText();
    TLSheet::done(result);
}

} // namespace tolvane
