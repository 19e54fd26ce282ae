#pragma once

// The settings pages' words for a failure (`SettingsRules::failureText`), given in this one
// place: `SettingsLoader`, a `Loader` over a settings store's resource whose failure pane says
// them, `SettingsError`, the line under a page's writes, and `settingsWords`, a page's own words
// for some failures over them.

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

// `page`'s own words (`words`, a method of it) while it lives: a line can outlive its page,
// which then has none left to say.
template <typename Page>
WriteError::Words settingsWords(Page *page, QString (Page::*words)(const APIError &) const)
{
    return [page = QPointer<Page>(page), words](const APIError &failure) {
        return page ? (page.data()->*words)(failure) : SettingsRules::failureText(failure);
    };
}

// The same for the words of a write whose outcome was unknown, with what the read found.
template <typename Page>
WriteError::UnsureWords settingsWords(
    Page *page, QString (Page::*words)(const APIError &, const stores::Unsure &) const)
{
    return [page = QPointer<Page>(page), words](
               const APIError &failure, const stores::Unsure &unsure) {
        return page ? (page.data()->*words)(failure, unsure) : SettingsRules::failureText(failure);
    };
}

} // namespace tolvane
