#pragma once

// The question mark at the end of the main window's toolbar: a click opens a small popover that
// explains the section shown now (its symbol, name and summary) and, when the help board has a
// guide for it, offers "Read the guide", which opens that guide in the help window. The popover
// closes as the section changes under it.

#include "app/design/popover.h"

#include <QtCore/QPointer>
#include <QtWidgets/QToolButton>

#include <functional>
#include <optional>

namespace tolvane {

class AppRouter;

class SectionHelpButton : public QToolButton {
    Q_OBJECT
public:
    using HelpOpener = std::function<void(std::optional<QString> slug)>;

    // `openHelp` asks the help window for a slug and brings it forward.
    SectionHelpButton(AppRouter &router, HelpOpener openHelp, QWidget *parent = nullptr);

    // The popover while it is open.
    TLPopover *popover() const { return popover_; }
    void togglePopover();
    // "Read the guide": closes the popover, asks the router for the slug, opens the help window.
    void readGuide(const QString &slug);

private:
    void syncTexts();
    QWidget *makeExplanation();

    AppRouter &router_;
    HelpOpener openHelp_;
    QPointer<TLPopover> popover_;
};

} // namespace tolvane
