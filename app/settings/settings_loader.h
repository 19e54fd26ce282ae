#pragma once

// The settings pages' words for a failure (`SettingsRules::failureText`), given in this one
// place: `SettingsLoader`, a `Loader` over a settings store's resource whose failure pane says
// them, and `SettingsError`, the line under a page's writes.

#include "app/design/loader.h"
#include "app/design/write_error.h"
#include "app/settings/settings_rules.h"

namespace tolvane {

template <typename Value, typename Page = QWidget>
class SettingsLoader : public Loader<Value, Page> {
public:
    SettingsLoader(async::Resource<Value> &resource, typename Loader<Value, Page>::Load load,
        typename Loader<Value, Page>::Content content, QWidget *parent = nullptr)
        : Loader<Value, Page>(resource, std::move(load), std::move(content), parent)
    {
        this->setFailureWords(&SettingsRules::failureText);
    }
};

class SettingsError : public WriteError {
public:
    explicit SettingsError(WriteState *state, QWidget *parent = nullptr)
        : WriteError(state, &SettingsRules::failureText, parent)
    { }
};

} // namespace tolvane
