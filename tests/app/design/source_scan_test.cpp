// The scan that keeps font sizes, margins and colours in the design system: what it finds in a
// line of code, and what it lets pass.

#include "tests/app/design/source_scan.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace tolvane::test {
namespace source_scan_test {

// Runs each snippet of the table through scanSource and compares the outcome with the kind in its
// row. scanSource finds font sizes, margins and colours itself and takes dialogs, hairlines,
// widget fonts, wrappers and menu loops from scanPieces, so one table covers both. Passing rows
// matter as much as failing ones: `app.exec()` passes because the loop pattern excludes the name
// `app`, and `painter->setFont` because its captured name contains "ainter".
TEST(SourceScan, FindsLiteralSizesMarginsAndColoursAndNothingElse)
{
    // The snippets are matched as text and need not compile. A row can expect one finding or none,
    // so a snippet that trips two patterns has to be split: `QMenu menu(owner);` and
    // `menu.exec(...)` stand in separate rows because each gives a "menu loop" of its own.
    struct Case {
        const char *code;
        // Must equal the scanner's kind string exactly, spaces included, as in "menu loop" or
        // "translation wrapper".
        const char *kind; // null: nothing found
    } cases[] = {
        // Font sizes.
        {"TLFont::set(label, TLFont::font(13));", "font size"},
        {"TLFont::font( 12.5, QFont::Medium, TLFont::Design::monospaced)", "font size"},
        {"TLFont::mono(12)", "font size"},
        {"font.setPixelSize(14);", "font size"},
        {"font.setPointSizeF(9.5);", "font size"},
        {"TLFont::font(size)", nullptr},
        {"TLFont::of(TLText::rowTitle)", nullptr},
        {"TLFont::font(InboxStyle::subjectSize, QFont::DemiBold)", nullptr},
        {"TLFont::body()", nullptr},
        // Margins.
        {"row->setContentsMargins(10, 8, 10, 8);", "margin"},
        {"row->setContentsMargins(TLSpace::s12, 10, TLSpace::s12, 10);", "margin"},
        {"row->setContentsMargins(\n    TLSpace::s12,\n    18, 0, 0);", "margin"},
        {"constexpr QMargins bubblePadding{14, 10, 14, 10};", "margin"},
        {"const QMargins inset = QMargins(4, 0, 4, 0);", "margin"},
        {"row->setContentsMargins(0, 0, 0, 0);", nullptr},
        {"row->setContentsMargins(0, top, 0, 0);", nullptr},
        {"row->setContentsMargins(TLSpace::s12, TLSpace::s8, TLSpace::s12, TLSpace::s8);", nullptr},
        {"row->setContentsMargins(TLInsets::card);", nullptr},
        {"box->setContentsMargins(reach + m.paddingLeading, 0, 0, 0);", nullptr},
        {"QMargins margins() const;", nullptr},
        // Colours.
        {"painter.setPen(QColor(255, 0, 0));", "colour"},
        {"QColor tint{0, 0, 0, 40};", "colour"},
        {"QColor(\"#6366F1\")", "colour"},
        {"const auto hex = QStringLiteral(\"#fff\");", "colour"},
        {"palette.setColor(QPalette::Text, Qt::white);", "colour"},
        {"painter.fillRect(r, Qt::darkGray);", "colour"},
        {"QColor::fromRgb(12, 34, 56)", "colour"},
        {"constexpr TLColor mine = TLColor::hex(0x111118);", "colour"},
        {"QColor(Qt::transparent)", nullptr},
        {"TL::accent.resolve(this)", nullptr},
        {"QStringLiteral(\"#%1\").arg(ticket.number)", nullptr},
        {"QStringLiteral(\"Ticket #4821\")", nullptr},
        {"const QColor ink = color.resolve(this);", nullptr},
        // Comments are not code; strings that look like comments are.
        {"// setContentsMargins(10, 8, 10, 8) was here", nullptr},
        {"/* QColor(255, 0, 0)\n   Qt::red */ int x = 0;", nullptr},
        {"auto url = QStringLiteral(\"https://x\"); painter.setPen(Qt::red);", "colour"},
        {"int big = 1'000; // Qt::red", nullptr},
        // The design system's pieces.
        {"class RenameSheet : public QDialog {", "dialog"},
        {"class Ask : QDialog {", "dialog"},
        {"class RenameSheet : public TLSheet {", nullptr},
        {"connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);", nullptr},
        {"auto *dialog = new QDialog(this);", nullptr},
        {"line->setFixedHeight(1);", "hairline"},
        {"rule->setFixedWidth( 1 );", "hairline"},
        {"row->setFixedHeight(12);", nullptr},
        {"row->setFixedHeight(1 + padding);", nullptr},
        {"title_->setFont(TLFont::of(style.title));", "widget font"},
        {"setFont(TLFont::body());", "widget font"},
        {"label.setFont(font);", "widget font"},
        {"painter.setFont(TLFont::body());", nullptr},
        {"painter->setFont(font_);", nullptr},
        {"TLFont::set(title_, TLFont::of(style.title));", nullptr},
        // Menus and dialogs with a loop of their own.
        {"QMenu menu(owner);", "menu loop"},
        {"menu.exec(event->globalPos());", "menu loop"},
        {"if (dialog->exec() != QDialog::Accepted)", "menu loop"},
        {"QFileDialog dialog{parent, title};", "menu loop"},
        {"const QString path = QFileDialog::getOpenFileName(this);", "menu loop"},
        {"QMessageBox::warning(this, title, text);", "menu loop"},
        {"QInputDialog::getText(this, title, label);", "menu loop"},
        {"auto *menu = new QMenu(this);", nullptr},
        {"QMenu *statusMenu_;", nullptr},
        {"return app.exec();", nullptr},
        {"return QApplication::exec();", nullptr},
        {"TLPopupMenu::popUp(menu, at);", nullptr},
        // Translation wrappers: the family's struct is the lookup.
        {"QString text(const char *english)\n{\n    return appText(\"Vault\", english);\n}",
            "translation wrapper"},
        {"label->setText(appText(\"Vault\", \"Bounty\"));", "translation wrapper"},
        {"return shellText(\"AppRouter\", info(section).title);", "translation wrapper"},
        {"i18n::lookup(QStringLiteral(\"tolvane_app\"), \"Vault\", english)",
            "translation wrapper"},
        {"static QString sheetText(const char *english) { return VaultText::tr(english); }",
            "translation wrapper"},
        {"label->setText(VaultText::tr(\"Bounty\"));", nullptr},
        {"QString title(const Button &button) { return BoardText::tr(button.label); }", nullptr},
        {"QString summary(const char *english) { return VaultText::tr(english).toUpper(); }",
            nullptr},
    };
    for (const Case &c : cases) {
        // The file name is just a label copied into the findings; nothing is opened. Comments are
        // blanked before matching, and `int big = 1'000; // Qt::red` depends on how: the
        // apostrophe has a digit on both sides, so it does not start a character literal. If it
        // did, the rest of the line would count as literal text, the comment would stay and
        // `Qt::red` would be reported.
        const QList<SourceFinding> found
            = scanSource(QStringLiteral("x.cpp"), QString::fromUtf8(c.code));
        if (c.kind) {
            // Exactly one, so a pattern that starts to match the same code twice, or a second kind
            // that overlaps the first, fails here too. The assertion also guards first() below,
            // which needs a non-empty list, and a failure ends the whole test, leaving later rows
            // unchecked.
            ASSERT_EQ(found.size(), 1) << c.code;
            EXPECT_EQ(found.first().kind, QLatin1String(c.kind)) << c.code;
        } else {
            // Calling first() in the message is fine although the list is expected to be empty:
            // GoogleTest evaluates what is streamed after a check when the check has failed, and
            // then there is a finding to show.
            EXPECT_TRUE(found.isEmpty()) << c.code << " -> " << found.first().kind.toStdString()
                                         << ": " << found.first().text.toStdString();
        }
    }
}

// A style file takes every type size and every spacing from the design's scales and roles.
TEST(SourceScan, AStyleFileTakesItsTypeSizesAndSpacingFromTheScale)
{
    // Names decide much in this table. `qreal titleSize = 22` is a type size, while
    // `statusSymbolSize = 20` passes because its name matches the glyph pattern. For spacing,
    // isSpacingName splits camel case: `rowPadY` gives row, pad and y, and "pad" is in the word
    // list. `glyphInsetFraction` contains "inset" but passes on its ending. The value must then
    // hold a non-zero literal: in `TLSpace::s10 + 1` the 10 belongs to a name, and the 1 is what
    // counts.
    struct Case {
        const char *code;
        const char *kind; // null: nothing found
    } cases[] = {
        {"TLType title{18, QFont::DemiBold};", "type size"},
        {"static constexpr TLType count{28, QFont::Bold};", "type size"},
        {"TLType note = {12.5};", "type size"},
        {"TLType note = TLType{12};", "type size"},
        {"qreal titleSize = 22; // semibold", "type size"},
        {"static constexpr qreal headlineSize = 40;", "type size"},
        {"qreal labelSize{13};", "type size"},
        {"QFont f = TLFont::font(13);", "type size"},
        {"TLType title = TLText::panelTitle;", nullptr},
        {"TLType chip{TLText::bodyLarge.size, Medium, monospaced};", nullptr},
        {"qreal titleSize = TLText::pageTitle.size;", nullptr},
        {"qreal symbolSize = 13;", nullptr},
        {"qreal statusSymbolSize = 20;", nullptr},
        {"qreal chevronSize = 11;", nullptr},
        {"static constexpr qreal dotSize = 8;", nullptr},
        {"static constexpr QSize sheetSize{660, 580};", nullptr},
        // Spacing: a member named for room between or around things.
        {"int spacing = 10;", "spacing"},
        {"int bulletGap = 7;", "spacing"},
        {"static constexpr int rowPadY = 5; // above and below", "spacing"},
        {"qreal progressGap{3};", "spacing"},
        {"int markerTop = 3;", "spacing"},
        {"int swatchBelow = 22;", "spacing"},
        {"static constexpr int cardDividerAbove = 18;", "spacing"},
        {"qreal shadowOffset = 1;", "spacing"},
        {"int toolbarIndent = 12;", "spacing"},
        {"QMargins insets{TLSpace::s28, 22, TLSpace::s28, 22};", "spacing"},
        {"static constexpr QMargins bannerInsets{\n    TLSpace::s16, 10, TLSpace::s16, 11};",
            "spacing"},
        {"int bottomGap = TLSpace::s10 + 1;", "spacing"},
        {"int spacing = TLSpace::s10;", nullptr},
        {"int bulletGap = TLSpace::s7;", nullptr},
        {"int rowGap = 0;", nullptr},
        {"QMargins insets{TLSpace::s28, 0, TLSpace::s28, TLSpace::padY::md};", nullptr},
        {"QMargins padding = TLInsets::card;", nullptr},
        {"int kitTopInset = TLLayout::sidebarTopRoom;", nullptr},
        {"static constexpr qreal glyphInsetFraction = 0.18;", nullptr},
        {"int chipHeight = 34;", nullptr},
        {"int maxWidth = 1100;", nullptr},
        {"int stepSide = 22;", nullptr},
        {"qreal radius = 14;", nullptr},
        {"// int bulletGap = 7;", nullptr},
        {"// qreal titleSize = 22;", nullptr},
        {"class Ask : public QDialog {", "dialog"},
    };
    for (const Case &c : cases) {
        // scanStyle is called directly, so the path does not select it here; in scanTree the
        // `_style.h` ending does. It leaves out scanSource's margin check, which is why `QMargins
        // insets{TLSpace::s28, 22, ...}` gives one "spacing" finding and no "margin" beside it.
        const QList<SourceFinding> found
            = scanStyle(QStringLiteral("app/x/x_style.h"), QString::fromUtf8(c.code));
        if (c.kind) {
            // `TLType note = TLType{12};` relies on this count: the pattern takes both mentions of
            // TLType in a single match, so the declaration is reported once.
            ASSERT_EQ(found.size(), 1) << c.code;
            EXPECT_EQ(found.first().kind, QLatin1String(c.kind)) << c.code;
        } else {
            EXPECT_TRUE(found.isEmpty()) << c.code << " -> " << found.first().kind.toStdString()
                                         << ": " << found.first().text.toStdString();
        }
    }
}

// Line numbers are counted from the line breaks before a match, in the text whose comments are
// already blanked. That works because blanking replaces character for character and keeps the
// breaks, so positions agree with the source.
TEST(SourceScan, AFindingNamesItsLine)
{
    const QList<SourceFinding> found = scanSource(QStringLiteral("app/inbox/x.cpp"),
        QStringLiteral("// one\n/* two\nthree */\nrow->setContentsMargins(\n  4, 0, 4, 0);\n"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().line, 4);
    EXPECT_EQ(found.first().file, "app/inbox/x.cpp");
}

// The application as it is: every font size, margin and colour comes from the design system or
// a family's style header, and every type size in a style header from the type scale.
TEST(SourceScan, TheTreeHoldsNoLiteralSizesMarginsOrColours)
{
    // TOLVANE_SOURCE_DIR has to be a plain string literal from the build: QStringLiteral adds its
    // prefix to it, and the message below joins it to the text before it.
    const QString root = QStringLiteral(TOLVANE_SOURCE_DIR);
    // The scan reads something: a tree without the sources would pass for nothing.
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/app/inbox/inbox_view.cpp")))
        << "no sources under " TOLVANE_SOURCE_DIR;
    const QList<SourceFinding> found = scanTree(root);
    // All findings are gathered into one message, so a single run shows every place to change.
    QStringList lines;
    for (const SourceFinding &finding : found) {
        // Kind and text go in last and in one arg call, so a percent sign followed by a digit in
        // the quoted source is not taken for a place marker.
        lines.append(QStringLiteral("%1:%2: %3: %4")
                         .arg(finding.file)
                         .arg(finding.line)
                         .arg(finding.kind, finding.text));
    }
    EXPECT_TRUE(found.isEmpty()) << found.size() << " findings:\n"
                                 << lines.join(u'\n').toStdString();
}

} // namespace source_scan_test
} // namespace tolvane::test
