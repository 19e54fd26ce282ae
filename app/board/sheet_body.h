#pragma once

// The board's editor sheets keep their content at the top of the sheet's body; the changelog's
// body text and the survey's fields instead take the whole remaining height, so the space under
// them goes to them rather than to the frame's spacer.

class QWidget;

namespace tolvane::SheetBody {

// Gives `content`, already placed in its sheet, the height its body layout keeps free below it.
void fill(QWidget *content);

} // namespace tolvane::SheetBody
