#pragma once

// Service replies and the device name that the sign-in tests share.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

namespace tolvane::signin_test {

inline const QByteArray serviceMe
    = R"({"agent":{"id":1,"email":"ann@example.com","name":"Ann","role":"admin"},
    "workspaces":[{"id":1,"slug":"one","name":"One","plan":"pro"}],"currentWorkspace":1})";
inline const QByteArray deviceSession
    = R"({"ok":true,"token":"fresh-token","exp":99,"device":{"id":3,"name":"box","platform":"macos"}})";

inline QCoro::Task<QString> fixedDeviceName()
{
    co_return QStringLiteral("Ann’s laptop");
}

} // namespace tolvane::signin_test
