#pragma once

// A section's summary at the top of a page without a list column: an information symbol beside
// the summary, which wraps under itself and is never cut. At most 720 points wide.

#include "app/shell/app_router.h"

#include <QtWidgets/QWidget>

namespace tolvane {

class TLLabel;

class SectionIntro : public QWidget {
    Q_OBJECT

public:
    explicit SectionIntro(Section section, QWidget *parent = nullptr);

    Section section() const { return section_; }
    TLLabel *summaryLabel() const { return summary_; }

    static constexpr int maxWidth = 720;

private:
    Section section_;
    TLLabel *summary_;
};

} // namespace tolvane
