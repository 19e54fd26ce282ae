#pragma once

// Service text placed where Qt reads more than text. A title of a button, menu entry or action
// turns "&" into a mnemonic (an underlined letter and an Alt shortcut); a tooltip is read as rich
// text whenever it looks like markup. These helpers make such text show exactly as written.

#include <QtCore/QString>

class QWidget;

namespace tolvane {

// `text` as the title of a button, menu or action: every "&" doubled, so no mnemonic comes of it,
// and drawable whole (TLElide::drawable).
QString plainMenuText(const QString &text);

// `text` as a tooltip that shows its characters as written, spaces and line breaks kept. Escaped
// into rich text of its own: guessing whether a tooltip is markup cannot be turned off. Empty stays
// empty (no tooltip).
QString plainToolTip(const QString &text);

// Gives `widget` `text` as its tooltip (as `plainToolTip` writes it) and, as written, as its
// accessible description: a screen reader is given the tooltip's markup otherwise.
void setPlainToolTip(QWidget *widget, const QString &text);

} // namespace tolvane
