/*
 * Builds a column of size choices, a sample line and a hint, and ties the choices to the stored
 * text size in both directions. A chosen segment goes out through TLTextSizeRoot, and the follow
 * callback reads the stored value back to set the selection.
 */
#include "app/design/text_size_picker.h"

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/segmented.h"
#include "app/design/text_size.h"
#include "app/design/text_size_root.h"
#include "app/design/texts.h"

#include <QtWidgets/QVBoxLayout>

namespace tolvane {

TextSizePicker::TextSizePicker(QWidget *parent) : QWidget(parent), segments_(new TLSegmented)
{
    setObjectName(QStringLiteral("textSizePicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    segments_->setObjectName(QStringLiteral("textSizePicker.segments"));
    segments_->setAccessibleName(DesignText::tr("Text size"));
    for (const TextSize::Case value : TextSize::allCases) {
        const TextSize size(value);
        // The raw value is the segment's value: `chosen` hands it back and setCurrentValue() looks
        // for it, so it must match the stored form.
        segments_->addSegment(
            size.title(), size.rawValue(), QStringLiteral("textSize.") + size.rawValue());
    }
    // The size may change elsewhere too (the View menu's keys, another window's picker): the
    // choice shown follows it, as the window does, in place.
    TLTextSizeRoot::follow(this, [segments = segments_] {
        // The fallback covers only an absent value. With nothing stored, "large" is selected; an
        // unknown text such as "tiny" is passed on as it is and matches no segment, where
        // TextSize::current() would give large.
        segments->setCurrentValue(
            TextSize::storedRawValue().value_or(TextSize(TextSize::Case::large).rawValue()));
    });
    connect(segments_, &TLSegmented::chosen, this, [](const QString &raw) {
        // A value that names no size is ignored, so nothing is stored for it.
        if (const std::optional<TextSize> size = TextSize::fromRawValue(raw))
            TLTextSizeRoot::setTextSize(*size);
    });
    // The segmented control was created without a parent; adding it to this widget's layout makes
    // the picker its owner.
    column->addWidget(segments_);

    auto *sample = new TLLabel(DesignText::tr("The quick brown fox reads your help article."),
        TLFont::font(14), TL::textBody);
    sample->setObjectName(QStringLiteral("textSizePicker.sample"));
    sample->setWordWrap(true);
    column->addWidget(sample);

    auto *hint
        = new TLLabel(DesignText::tr("Also in the View menu: Bigger Text (Ctrl +) and Smaller "
                                     "Text (Ctrl -)."),
            TLFont::font(12.5), TL::textTertiary);
    hint->setObjectName(QStringLiteral("textSizePicker.hint"));
    hint->setWordWrap(true);
    column->addWidget(hint);
}

} // namespace tolvane
