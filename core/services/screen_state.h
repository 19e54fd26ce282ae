#pragma once

// The one rule by which a screen showing one store's content chooses its picture, so every such
// screen decides in the same order: content stays on screen while it refreshes and after a
// refresh failed; a failure shows only when there is no content and nothing is loading.

#include <QtCore/QString>

#include <optional>

namespace tolvane {

class ScreenState {
public:
    enum class Kind { failed, loading, unavailable, ready, nothingToShow };

    static ScreenState failed(QString message) { return ScreenState(Kind::failed, message); }
    static ScreenState loading() { return ScreenState(Kind::loading); }
    static ScreenState unavailable() { return ScreenState(Kind::unavailable); }
    static ScreenState ready() { return ScreenState(Kind::ready); }
    static ScreenState nothingToShow() { return ScreenState(Kind::nothingToShow); }

    static ScreenState of(bool hasStore, bool isLoading, bool unavailable,
        const std::optional<QString> &error, bool hasContent);

    Kind kind() const { return kind_; }
    // The failure's text; empty for every other kind.
    const QString &message() const { return message_; }
    bool rendersNothing() const { return false; }

    bool operator==(const ScreenState &) const = default;

private:
    explicit ScreenState(Kind kind, QString message = {})
        : kind_(kind), message_(std::move(message))
    { }

    Kind kind_;
    QString message_;
};

} // namespace tolvane
