#pragma once

// What the widget tests share: a private home (so "text.size" is read from a fresh defaults
// file) and the light scheme at the start of every test.

#include "app/design/appearance.h"
#include "app/design/text_size.h"
#include "core/storage/defaults.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <optional>

namespace tolvane::test {

class DesignTest : public ::testing::Test {
protected:
    void SetUp() override { TLAppearance::setSystemScheme(Scheme::light); }
    void TearDown() override { TLAppearance::setSystemScheme(Scheme::light); }

    // Stores `raw` under "text.size", or removes the key.
    static void storeTextSize(const std::optional<QString> &raw)
    {
        Defaults defaults = TextSize::defaults();
        if (raw)
            defaults.setText(QLatin1String(TextSize::defaultsKey), *raw);
        else
            defaults.remove(QLatin1String(TextSize::defaultsKey));
    }

    TempHome home_;
};

} // namespace tolvane::test
