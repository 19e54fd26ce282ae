#include "app/design/font.h"

#include "app/design/text_size.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <fontconfig/fontconfig.h>

// The desktop's fonts are named by the installed families fontconfig picks for them, found once,
// so Qt matches them directly instead of through a fallback list of every font on the system.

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

// The installed family fontconfig picks for a name the desktop gives, which is often an alias
// ("Sans Serif", "Monospace"). Qt knows no family by an alias's name: every font made from one
// would be drawn through a fallback list sorted from every font on the system, each face on it
// opened in turn until one has the glyphs. Empty when fontconfig finds none.
QString fontInstalledFamily(const QString &name)
{
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = name.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    QString family;
    FcChar8 *value = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
        family = QString::fromUtf8(reinterpret_cast<const char *>(value));
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// The design's two faces: the desktop's interface and fixed-pitch fonts, as installed families,
// asked for once.
const PinnedFamilies &desktopFamilies()
{
    static const PinnedFamilies families = [] {
        const auto installed = [](QFontDatabase::SystemFont which) {
            const QString name = QFontDatabase::systemFont(which).families().value(0);
            const QString found = name.isEmpty() ? QString() : fontInstalledFamily(name);
            return found.isEmpty() ? name : found;
        };
        return PinnedFamilies{
            installed(QFontDatabase::GeneralFont), installed(QFontDatabase::FixedFont)};
    }();
    return families;
}

} // namespace

TLScaledFont font(qreal size, QFont::Weight weight, Design design)
{
    const PinnedFamilies &pinned = pinnedFamilies();
    QFont made;
    if (design == Design::monospaced) {
        made = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        const QString &family
            = pinned.monospaced.isEmpty() ? desktopFamilies().monospaced : pinned.monospaced;
        if (!family.isEmpty())
            made.setFamilies({family});
        made.setStyleHint(QFont::Monospace);
    } else {
        // The desktop's own interface font, not the application's, which is made from it here.
        made = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        const QString &family
            = pinned.standard.isEmpty() ? desktopFamilies().standard : pinned.standard;
        if (!family.isEmpty())
            made.setFamilies({family});
    }
    made.setPixelSize(TextSize::scaled(size));
    made.setWeight(weight);
    return TLScaledFont(made, size);
}

TLScaledFont of(const TLType &type)
{
    TLScaledFont made = font(type.size, type.weight, type.design);
    if (type.tracking != 0)
        made.setLetterSpacing(QFont::AbsoluteSpacing, type.tracking);
    return made;
}

TLScaledFont mono(qreal size)
{
    return font(size, QFont::Medium, Design::monospaced);
}

namespace {

// Where a widget keeps the base size of the font it was given.
constexpr char baseProperty[] = "tlFontBase";

} // namespace

void set(QWidget *widget, const TLScaledFont &font)
{
    if (!widget)
        return;
    widget->setProperty(baseProperty, font.base());
    widget->setFont(font);
}

std::optional<qreal> baseOf(const QWidget *widget)
{
    const QVariant base = widget ? widget->property(baseProperty) : QVariant();
    if (!base.isValid())
        return std::nullopt;
    return base.toReal();
}

bool rescale(QWidget *widget)
{
    const std::optional<qreal> base = baseOf(widget);
    if (!base)
        return false;
    const int size = TextSize::scaled(*base);
    QFont now = widget->font();
    if (now.pixelSize() != size) {
        now.setPixelSize(size);
        widget->setFont(now);
    }
    return true;
}

namespace {

int &generationCount()
{
    static int count = 0;
    return count;
}

} // namespace

int generation()
{
    return generationCount();
}

void advanceGeneration()
{
    ++generationCount();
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

} // namespace tolvane::TLFont

namespace tolvane {

TLKeptFont::TLKeptFont(const TLScaledFont &font)
    : font_(font), base_(font.base()), generation_(TLFont::generation())
{ }

const QFont &TLKeptFont::font() const
{
    if (generation_ != TLFont::generation()) {
        generation_ = TLFont::generation();
        if (base_ > 0)
            font_.setPixelSize(TextSize::scaled(base_));
    }
    return font_;
}

} // namespace tolvane
