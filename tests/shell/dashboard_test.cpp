/*
 * Exercises the panel collection of a Dashboard: generated keys, replacement, removal and panels
 * that die while registered. The tests use bare QObjects as panels and compare them by address,
 * since identity is what the collection has to keep.
 */
#include "shell/dashboard.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>

using shell::Dashboard;

namespace {

TEST(DashboardPanels, KeysGivenWithoutAKey)
{
    // The generated number is not simply the lowest free one: a lone P_0002 yields P_0001, yet two
    // named panels yield P_0003.
    QObject a, b;
    const struct {
        const char *what;
        QStringList present;
        QString expected;
    } cases[] = {
        {"empty collection", {}, "P_0001"},
        {"P_0001 present", {"P_0001"}, "P_0002"},
        {"only P_0002 present", {"P_0002"}, "P_0001"},
        {"P_0001 and P_0003 present", {"P_0001", "P_0003"}, "P_0002"},
        {"named panels only", {"moj", "tvoj"}, "P_0003"},
    };
    for (const auto &c : cases) {
        Dashboard d;
        for (const QString &key : c.present)
            d.addPanel(&a, key);
        EXPECT_EQ(d.addPanel(&b), c.expected) << c.what;
        EXPECT_EQ(d.panel(c.expected), &b) << c.what;
        EXPECT_EQ(d.panelCount(), c.present.size() + 1) << c.what;
    }
}

TEST(DashboardPanels, AKeyInUseIsReplaced)
{
    QObject a, b, c;
    Dashboard d;
    d.addPanel(&a, "prvi");
    d.addPanel(&b, "drugi");
    EXPECT_EQ(d.addPanel(&c, "prvi"), "prvi");
    EXPECT_EQ(d.panelCount(), 2);
    EXPECT_EQ(d.panel("prvi"), &c);
    // The keys come back in alphabetical order, not in the order of adding.
    EXPECT_EQ(d.panelKeys(), QStringList({"drugi", "prvi"}));
}

TEST(DashboardPanels, RemovingPanels)
{
    QObject a, b;
    Dashboard d;
    d.addPanel(&a, "k1");
    d.addPanel(&b, "k2");
    d.addPanel(&a, "k3");
    // The object is registered as k1 and k3, and one call drops k3 alone, so k1 still refers to
    // it.
    d.removePanel(&a);
    EXPECT_EQ(d.panelKeys(), QStringList({"k1", "k2"})) << "only the later entry goes";
    EXPECT_TRUE(d.releaseLinkedObject(&b));
    EXPECT_EQ(d.panelKeys(), QStringList({"k1"}));
    d.addPanel(&b);
    // Without an argument the call empties the collection, here k1 and the entry with the
    // generated key.
    EXPECT_TRUE(d.releaseLinkedObject());
    EXPECT_EQ(d.panelCount(), 0);
}

TEST(DashboardPanels, APanelThatIsDeletedLeavesAnEmptyEntry)
{
    Dashboard d;
    auto panel = std::make_unique<QObject>();
    const QString key = d.addPanel(panel.get());
    panel.reset();
    EXPECT_EQ(d.panel(key), nullptr);
    EXPECT_EQ(d.panelCount(), 1);
}

} // namespace
