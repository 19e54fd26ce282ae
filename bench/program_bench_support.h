#pragma once

// What the program-level benchmarks share: a throwaway profile with the development service and
// one network manager, and a watcher for the first paint of a kind of widget.

#include "tools/dev-service/dev_service.h"

#include <QtCore/QByteArray>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>

namespace tolvane::bench {

// Notes the first paint of a widget of one kind.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const char *className) : className_(className) { }
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->inherits(className_))
            painted = true;
        return false;
    }

private:
    const char *className_;
};

// The profile's folders in a temporary folder, so nothing of the user's is read or written.
struct Profile {
    Profile()
    {
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        qputenv("XDG_CACHE_HOME", (dir.path() + "/cache").toUtf8());
    }
    QTemporaryDir dir;
    dev::DevService service{dev::Options()};
    QNetworkAccessManager network;
};

// One profile for the process: the benchmarks run one after another in it.
inline Profile &profile()
{
    static Profile shared;
    return shared;
}

} // namespace tolvane::bench
