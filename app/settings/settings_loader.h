#pragma once

// The settings pages' loader: a `Loader` whose failure pane says what the settings pages say of a
// failure (`SettingsRules::failureText`), in that one place.

#include "app/design/loader.h"
#include "app/settings/settings_rules.h"

namespace tolvane {

template <typename Value, typename Page = QWidget>
class SettingsLoader : public Loader<Value, Page> {
public:
    SettingsLoader(typename Loader<Value, Page>::Load load,
        typename Loader<Value, Page>::Content content, QWidget *parent = nullptr)
        : Loader<Value, Page>(std::move(load), std::move(content), parent)
    {
        this->setFailureWords(&SettingsRules::failureText);
    }
};

} // namespace tolvane
