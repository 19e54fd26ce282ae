/*
 * Builds a one-row widget in its constructor: an information symbol, then the section's summary as
 * a wrapping label, with the same text as the widget's accessible name.
 */
#include "app/chrome/section_intro.h"

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/metrics.h"
#include "app/design/symbol_view.h"

#include <QtWidgets/QHBoxLayout>

namespace tolvane {

SectionIntro::SectionIntro(Section section, QWidget *parent) : QWidget(parent), section_(section)
{
    setObjectName(QStringLiteral("sectionIntro"));
    setMaximumWidth(maxWidth);
    setAccessibleName(summary(section));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(TLSpace::gapX::sm);
    auto *symbol
        = new TLSymbolView("info.circle"_sym, 13, TL::textTertiary, TLIcon::Weight::regular, this);
    // Beside the first line: the symbol's square is about one line of the body font high.
    row->addWidget(symbol, 0, Qt::AlignTop);
    summary_ = new TLLabel(summary(section), TLFont::body(), TL::textSecondary, this);
    summary_->setObjectName(QStringLiteral("sectionSummary"));
    summary_->setWordWrap(true);
    // The stretch of 1 against the symbol's 0 gives the label the row's spare width, so the text
    // wraps only when that runs out.
    row->addWidget(summary_, 1, Qt::AlignTop);
}

} // namespace tolvane
