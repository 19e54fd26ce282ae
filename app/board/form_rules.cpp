#include "app/board/form_rules.h"

#include <algorithm>

namespace tolvane::FormRules {

namespace {

// A space character that is not a line break: the tab and the separators of category Zs.
bool isLineSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

bool isBlankLine(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), isLineSpace);
}

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

QString trimmedLine(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isLineSpace(text.at(start)))
        ++start;
    while (end > start && isLineSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

std::optional<QString> optionalEdit(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace tolvane::FormRules
