/*
 * Puts a help button in the toolbar and builds its popover from scratch at each opening. The
 * router's current section supplies everything shown: the tooltip, the symbol, the texts and
 * whether a guide is offered. Since a section change closes the popover, an open one never has to
 * be updated. The member popover_ is the shared state: togglePopover sets it, the closed signal
 * clears it, and clicks, section changes and readGuide test it before acting.
 */
#include "app/help/section_help_button.h"

#include "app/design/accessibility.h"
#include "app/design/button.h"
#include "app/design/font.h"
#include "app/design/icon.h"
#include "app/design/label.h"
#include "app/design/popover.h"
#include "app/design/symbol_view.h"
#include "app/help/help_style.h"
#include "app/help/help_text.h"
#include "app/shell/app_router.h"
#include "core/stores/help_store.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace tolvane {

using namespace literals;

namespace {

// Nothing comes back when the guides hold no entry under the section's raw value, and
// makeExplanation then leaves the guide button out.
std::optional<QString> sectionGuide(Section section)
{
    // The iterator is compared with the end from a second call, so guides() has to hand out the
    // same container both times.
    const auto guide = HelpCenter::guides().constFind(rawValue(section));
    return guide != HelpCenter::guides().cend() ? std::optional(*guide) : std::nullopt;
}

// The section's symbol as the router names it, among the symbols the screens can draw.
TLSymbol sectionHelpSymbol(Section section)
{
    static const TLSymbol drawn[] = {"tray.full"_sym, "checkmark.seal"_sym, "book"_sym,
        "chart.bar"_sym, "person.3"_sym, "play.rectangle"_sym, "banknote"_sym, "map"_sym,
        "sparkles"_sym, "list.clipboard"_sym, "waveform.path.ecg"_sym, "gearshape"_sym};
    const QString name = symbol(section);
    for (const TLSymbol &candidate : drawn) {
        if (candidate.name() == name)
            return candidate;
    }
    // Reached when the router names a symbol that is not in the list above: a new section shows
    // the question mark until its symbol is added there.
    return "questionmark.circle"_sym;
}

} // namespace

// The router is kept as a reference, so it has to outlive the button.
SectionHelpButton::SectionHelpButton(AppRouter &router, HelpOpener openHelp, QWidget *parent)
    : QToolButton(parent), router_(router), openHelp_(std::move(openHelp))
{
    setObjectName(QStringLiteral("sectionHelpButton"));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(HelpText::tr("About this section"));
    setIcon(TLIcon::icon("questionmark.circle"_sym, TL::textSecondary, this));
    connect(this, &QAbstractButton::clicked, this, &SectionHelpButton::togglePopover);
    connect(&router, &AppRouter::sectionChanged, this, &SectionHelpButton::syncTexts);
    // The popover explains the section it opened over: another section (a section's key, a
    // link) closes it, and the keys it held go back to the window, where the new section takes
    // them.
    connect(&router, &AppRouter::sectionChanged, this, [this] {
        if (popover_)
            popover_->close();
    });
    syncTexts();
}

void SectionHelpButton::syncTexts()
{
    setToolTip(HelpText::tr("What is %1?").arg(title(router_.section())));
}

// Opens the popover, or closes the one that is open, so a second click on the button takes it
// away.
void SectionHelpButton::togglePopover()
{
    if (popover_) {
        popover_->close();
        return;
    }
    auto *popover = new TLPopover(makeExplanation(), this);
    popover->setObjectName(QStringLiteral("sectionHelp"));
    // Each opening makes a new popover as a child of this button; without deletion on close the
    // old ones would pile up until the button goes.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    // Deletion on close is deferred, so the pointer is cleared by hand: otherwise a click in
    // between would find the old popover and close it again instead of opening a new one.
    connect(popover, &TLPopover::closed, this, [this] { popover_ = nullptr; });
    popover_ = popover;
    popover->popUp();
    // The card takes no focus, so nothing of it would be heard: it is said as it opens, in the
    // window it opens over.
    const Section section = router_.section();
    TLAccessible::announceInWindow(
        this, HelpText::tr("%1. %2").arg(title(section), summary(section)));
}

QWidget *SectionHelpButton::makeExplanation()
{
    // What the section is now, read at the moment the popover opens.
    const HelpStyle::SectionHelp &style = HelpStyle::sectionHelp;
    const Section section = router_.section();
    auto *content = new QWidget;
    // The fixed width gives the wrapping summary below a line length, from which the card's height
    // follows.
    content->setFixedWidth(style.width);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(style.padding, style.padding, style.padding, style.padding);
    column->setSpacing(style.spacing);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(style.spacing);
    // The symbol gets its parent when this row is added to the column, which already belongs to
    // the content.
    heading->addWidget(
        new TLSymbolView(sectionHelpSymbol(section), style.symbolSize, TL::brand::lavender));
    auto *name = new TLLabel(
        title(section), TLFont::font(style.titleSize, QFont::DemiBold), TL::textPrimary, content);
    name->setObjectName(QStringLiteral("sectionTitle"));
    heading->addWidget(name, 1);
    column->addLayout(heading);

    auto *text
        = new TLLabel(summary(section), TLFont::font(style.summarySize), TL::textBody, content);
    text->setObjectName(QStringLiteral("sectionSummary"));
    text->setWordWrap(true);
    column->addWidget(text);

    if (const std::optional<QString> guide = sectionGuide(section)) {
        auto *read = new TLButton(
            HelpText::tr("Read the guide"), {TLButtonStyle::Kind::secondary}, content);
        read->setObjectName(QStringLiteral("readGuide"));
        read->setSymbol("book"_sym);
        // The click comes long after this function has returned, so the handler keeps its own copy
        // of the slug.
        const QString slug = *guide;
        connect(read, &QAbstractButton::clicked, this, [this, slug] { readGuide(slug); });
        column->addWidget(read, 0, Qt::AlignLeft);
    }
    return content;
}

void SectionHelpButton::readGuide(const QString &slug)
{
    // The slug refers to the copy held by the guide button's connection, inside the popover: the
    // popover must not be destroyed before the opener below has run.
    if (popover_)
        popover_->close();
    // Calling an empty std::function throws, so a button made without an opener just closes its
    // popover.
    if (openHelp_)
        openHelp_(slug);
}

} // namespace tolvane
