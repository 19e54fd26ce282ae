/*
 * Builds a fixed-width card from a title, a two-column grid that pairs each Markdown syntax with
 * its meaning, and a closing note. The constructor turns every row, by default those of
 * defaultRows(), into two labels and collects them by column. A callback registered for text-size
 * changes then measures the collected labels and sets one width for the whole syntax column, so
 * the labels must already hold their text and wrapping mode.
 */
#include "app/markdown/formatting_help.h"

#include "app/design/font.h"
#include "app/design/label.h"
#include "app/design/painting.h"
#include "app/design/text_size_root.h"
#include "app/markdown/markdown_style.h"
#include "app/markdown/markdown_text.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QGridLayout>

#include <algorithm>

namespace tolvane {

QList<FormattingHelp::Row> FormattingHelp::defaultRows()
{
    // The lambda looks up a string known only at run time, which Qt's extraction tool cannot see;
    // QT_TRANSLATE_NOOP around each literal below is what puts it in the catalogue, under the
    // "Markdown" context.
    const auto meaning = [](const char *english) { return MarkdownTexts::tr(english); };
    return {
        {QStringLiteral("## Heading"), meaning(QT_TRANSLATE_NOOP("Markdown", "A section heading"))},
        {QStringLiteral("**bold**"), meaning(QT_TRANSLATE_NOOP("Markdown", "Bold text"))},
        {QStringLiteral("*italic*"), meaning(QT_TRANSLATE_NOOP("Markdown", "Italic text"))},
        {QStringLiteral("- item"),
            meaning(QT_TRANSLATE_NOOP("Markdown", "A bulleted list, one item per line"))},
        {QStringLiteral("1. step"),
            meaning(QT_TRANSLATE_NOOP("Markdown", "A numbered list of steps"))},
        {QStringLiteral("[text](https://\u2026)"),
            meaning(QT_TRANSLATE_NOOP("Markdown", "A link"))},
        {QStringLiteral("`code`"),
            meaning(QT_TRANSLATE_NOOP("Markdown", "An order number or code"))},
        {QStringLiteral("> note"), meaning(QT_TRANSLATE_NOOP("Markdown", "A highlighted note"))},
        {QStringLiteral("---"), meaning(QT_TRANSLATE_NOOP("Markdown", "A dividing line"))},
    };
}

FormattingHelp::FormattingHelp(QList<Row> rows, QWidget *parent)
    : QWidget(parent), rows_(std::move(rows))
{
    // The same width at every text size: at a larger one the meanings wrap onto further lines.
    setFixedWidth(MarkdownStyle::helpWidth);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(MarkdownStyle::helpInsets);
    stack->setSpacing(MarkdownStyle::helpGap);

    auto *title = new TLLabel(
        MarkdownTexts::tr("Formatting"), TLFont::of(MarkdownStyle::helpTitle), TL::textPrimary);
    title->setObjectName(QStringLiteral("formattingTitle"));
    stack->addWidget(title);

    // Kept by column for the width callback, which copies both lists because these locals end with
    // the constructor.
    QList<TLLabel *> syntaxes;
    QList<TLLabel *> meanings;
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(MarkdownStyle::helpColumnGap);
    grid->setVerticalSpacing(MarkdownStyle::helpRowGap);
    for (int i = 0; i < rows_.size(); ++i) {
        // Reads the member: the parameter `rows` was moved from in the initialiser list.
        auto *syntax
            = new TLLabel(rows_[i].first, TLFont::of(MarkdownStyle::helpSyntax), TL::textPrimary);
        syntax->setObjectName(QStringLiteral("formattingSyntax"));
        syntax->setBreaksWords(true);
        auto *meaning = new TLLabel(
            rows_[i].second, TLFont::of(MarkdownStyle::helpMeaning), TL::textSecondary);
        meaning->setObjectName(QStringLiteral("formattingMeaning"));
        meaning->setWordWrap(true);
        syntaxes.append(syntax);
        meanings.append(meaning);
        grid->addWidget(syntax, i, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(meaning, i, 1, Qt::AlignLeft | Qt::AlignVCenter);
    }
    grid->setColumnStretch(1, 1);
    // The grid and its labels were made without a parent; joining the card's own layout makes them
    // its children, which also settles who deletes them.
    stack->addLayout(grid);

    auto *note = new TLLabel(
        MarkdownTexts::tr("Leave an empty line between paragraphs. Use Preview to see "
                          "what customers will read."),
        TLFont::of(MarkdownStyle::helpNote), TL::textTertiary);
    note->setObjectName(QStringLiteral("formattingNote"));
    note->setWordWrap(true);
    stack->addWidget(note);

    // The syntax column is as wide as its widest syntax where that leaves each meaning room for
    // its longest word; at a larger text size it is narrower and a syntax longer than it takes
    // a second line, so no meaning is cut inside a word.
    TLTextSizeRoot::follow(this, [syntaxes, meanings] {
        const QMargins insets = MarkdownStyle::helpInsets;
        // What the two columns share once the side insets and the gap between them are taken off
        // the card's width.
        const int room = MarkdownStyle::helpWidth - insets.left() - insets.right()
            - MarkdownStyle::helpColumnGap;
        int syntaxWidth = 0;
        for (const TLLabel *syntax : syntaxes)
            syntaxWidth = std::max(syntaxWidth, tlTextWidth(syntax->font(), syntax->text()));
        int longestWord = 0;
        for (const TLLabel *meaning : meanings)
            longestWord = std::max(longestWord, meaning->minimumSizeHint().width());
        // With a room of 300, a widest syntax of 180 and a longest word of 90, the column is
        // min(180, 210) = 180. If larger text makes these 260 and 130, it is min(260, 170) = 170,
        // and the widest syntax wraps.
        const int column = std::min(syntaxWidth, room - longestWord);
        for (TLLabel *syntax : syntaxes)
            syntax->setFixedWidth(column);
    });
}

} // namespace tolvane
