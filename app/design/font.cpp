#include "app/design/font.h"

#include "app/design/text_size.h"
#include "app/design/text_size_root.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>

namespace tolvane::TLFont {

namespace {

struct PinnedFamilies {
    QString standard;
    QString monospaced;
};

PinnedFamilies &pinnedFamilies()
{
    static PinnedFamilies families;
    return families;
}

} // namespace

QFont font(qreal size, QFont::Weight weight, Design design)
{
    const PinnedFamilies &pinned = pinnedFamilies();
    QFont made;
    if (design == Design::monospaced) {
        made = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        if (!pinned.monospaced.isEmpty())
            made.setFamilies({pinned.monospaced});
        made.setStyleHint(QFont::Monospace);
    } else {
        // The desktop's own interface font, not the application's, which is made from it here.
        made = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (!pinned.standard.isEmpty())
            made.setFamilies({pinned.standard});
    }
    made.setPixelSize(TextSize::scaled(size));
    made.setWeight(weight);
    return made;
}

QFont of(const TLType &type)
{
    QFont made = font(type.size, type.weight, type.design);
    if (type.tracking != 0)
        made.setLetterSpacing(QFont::AbsoluteSpacing, type.tracking);
    return made;
}

QFont mono(qreal size)
{
    return font(size, QFont::Medium, Design::monospaced);
}

void setFamilies(const QString &standard, const QString &monospaced)
{
    pinnedFamilies() = {standard, monospaced};
}

void applyToApplication()
{
    const QFont made = body();
    // Through the widgets' application, which hands the change to every widget.
    if (QApplication::font() != made)
        QApplication::setFont(made);
}

void followTextSize(QObject *context)
{
    applyToApplication();
    QObject::connect(&TLTextSizeRoot::instance(), &TLTextSizeRoot::rebuilt, context,
        [] { applyToApplication(); });
}

} // namespace tolvane::TLFont
