#pragma once

// How a window sizes its widgets, for comparing two windows that show the same screen: per path
// of names (class names where a widget has none) from the window down, the font's pixel size and
// the minimum and maximum sizes of every shown widget under it (a fixed size set from the type
// shows there). What a person scrolled, and how wide a text was last asked to wrap, do not
// count.

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace tolvane::test {

inline QMap<QString, QStringList> layoutLines(QWidget &root)
{
    QMap<QString, QStringList> lines;
    const auto size
        = [](const QSize &s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); };
    const auto walk = [&](const auto &self, QWidget *widget, const QString &above) -> void {
        const QString name = widget->objectName().isEmpty()
            ? QString::fromLatin1(widget->metaObject()->className())
            : widget->objectName();
        const QString path = above.isEmpty() ? name : above + u'/' + name;
        lines[path] << QStringLiteral("font %1 min %2 max %3")
                           .arg(widget->font().pixelSize())
                           .arg(size(widget->minimumSize()), size(widget->maximumSize()));
        for (QObject *child : widget->children()) {
            auto *inner = qobject_cast<QWidget *>(child);
            if (inner && !inner->isWindow() && inner->isVisible())
                self(self, inner, path);
        }
    };
    walk(walk, &root, QString());
    for (QStringList &measures : lines)
        measures.sort();
    return lines;
}

// The paths both windows show whose widgets measure differently, one a line.
inline QStringList layoutDifferences(QWidget &one, QWidget &other)
{
    const QMap<QString, QStringList> a = layoutLines(one);
    const QMap<QString, QStringList> b = layoutLines(other);
    QStringList differences;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const auto there = b.constFind(it.key());
        // Where the two show a different number of widgets, they show different things there.
        if (there != b.cend() && there->size() == it.value().size() && *there != it.value())
            differences << it.key() + QStringLiteral(": ") + it.value().join(u'|')
                    + QStringLiteral(" against ") + there->join(u'|');
    }
    return differences;
}

} // namespace tolvane::test
