// Each admin page opens from the settings list into the page host, with the title the host
// hands down, and starts its loads.

#include "app/settings/settings_kit.h"
#include "app/settings/settings_view.h"
#include "tests/app/settings/admin_fixture.h"

#include <QtWidgets/QHBoxLayout>

namespace tolvane {
namespace admin_pages_open_test {

// Drives one list and one host that share the fixture's router: a click on a row sets the router's
// page, the host puts up the matching view, and the content found there is checked by object name,
// title and first read. The pages are visited in turn in the same window, so all but the first are
// opened over the one before.
class AdminPagesOpenTest : public test::AdminFixture { };

TEST_F(AdminPagesOpenTest, EachPageOpensFromTheList)
{
    // This test scripts no replies for these reads; what counts is that opening the page sent
    // them.
    const struct {
        SettingsPage page;
        const char *objectName;
        const char *firstLoad;
    } pages[] = {
        {SettingsPage::install, "installPage", "/api/v1/app/install"},
        {SettingsPage::domains, "domainsPage", "/api/v1/app/domains"},
        {SettingsPage::email, "emailPage", "/api/v1/app/send-domain"},
        {SettingsPage::integrations, "integrationsPage", "/api/v1/app/integrations"},
        {SettingsPage::collections, "collectionsPage", "/api/v1/app/collections"},
        {SettingsPage::agents, "agentsPage", "/api/v1/app/agents/credentials"},
        {SettingsPage::apiKeys, "apiKeysPage", "/api/v1/app/api-keys"},
        {SettingsPage::bounties, "bountiesPage", "/api/v1/app/auto-fund"},
    };
    window = std::make_unique<QWidget>();
    auto *layout = new QHBoxLayout(window.get());
    auto *list = new SettingsListView(environment());
    auto *host = new SettingsDetailHost(environment());
    layout->addWidget(list);
    layout->addWidget(host, 1);
    window->resize(1100, 800);
    window->show();
    for (const auto &each : pages) {
        SCOPED_TRACE(each.objectName);
        SettingsRow *row = list->row(each.page);
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(click(row));
        EXPECT_EQ(router.settingsPage(), each.page);
        ASSERT_NE(host->pageView(), nullptr);
        QWidget *content = host->pageView()->content();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->objectName(), each.objectName);
        EXPECT_TRUE(waitForRequest("GET", each.firstLoad));
        // Content that is no SettingsFrame, or a frame without a title label, passes without this
        // check, so a title is compared only where the page has one.
        if (auto *form = qobject_cast<SettingsFrame *>(content); form && form->titleLabel()) {
            EXPECT_EQ(form->titleLabel()->text(), title(each.page));
        }
    }
}

} // namespace admin_pages_open_test
} // namespace tolvane
