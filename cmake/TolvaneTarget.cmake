# Shared settings for every target built from our own sources.

set(TOLVANE_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wimplicit-fallthrough -Wno-missing-field-initializers)

function(tolvane_target target)
  target_compile_options(${target} PRIVATE ${TOLVANE_WARNINGS})
  if(TOLVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(TOLVANE_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# Qt headers are the bulk of every translation unit: one precompiled header per target keeps
# two-core builds fast.
function(tolvane_pch target)
  target_precompile_headers(${target} PRIVATE
    <QtCore/QByteArray> <QtCore/QString> <QtCore/QList> <QtCore/QMap> <QtCore/QHash>
    <QtCore/QJsonValue> <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument>
    <QtCore/QObject> <QtCore/QUrl> <optional> <variant> <memory> <functional> <tuple>)
endfunction()
