#pragma once

// The small markdown subset that knowledge articles and other long texts are written in, read
// into a flat list of blocks for the article view, and flattened into one line for previews.
// Inline markup (emphasis, links, inline code) stays inside the block texts. Pure: no locale, no
// clock, no input or output.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <variant>

namespace tolvane {

struct MarkdownBlock {
    struct Heading {
        int level = 1; // 1 to 6
        QString text;
        bool operator==(const Heading &) const = default;
    };
    struct Bullet {
        QString text;
        bool operator==(const Bullet &) const = default;
    };
    struct Numbered {
        int number = 0;
        QString text;
        bool operator==(const Numbered &) const = default;
    };
    struct Quote {
        QString text;
        bool operator==(const Quote &) const = default;
    };
    struct Code {
        QString text; // the raw lines between the fences, joined by "\n"
        bool operator==(const Code &) const = default;
    };
    struct Paragraph {
        QString text; // the trimmed lines joined by one space
        bool operator==(const Paragraph &) const = default;
    };
    struct Table {
        QStringList header;
        QList<QStringList> rows; // each row keeps its own number of cells
        bool operator==(const Table &) const = default;
    };
    struct Rule {
        bool operator==(const Rule &) const = default;
    };

    using Value = std::variant<Heading, Bullet, Numbered, Quote, Code, Paragraph, Table, Rule>;
    Value value;

    bool operator==(const MarkdownBlock &) const = default;

    // The blocks of `text` in order; a blank text gives none. Never fails.
    static QList<MarkdownBlock> parse(const QString &text);
    // One line of plain text: links become their text; line markers, emphasis and code marks go.
    static QString plainPreview(const QString &text);
};

} // namespace tolvane
