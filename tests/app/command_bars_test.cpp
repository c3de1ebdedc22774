/*
 * Checks that menus and toolbar share one state per command, and that menu items built at run time
 * take their ids from a fixed range. A handler and the UI query together decide whether an action
 * is enabled, and triggering an item leads back to the handler.
 */
#include "app/CommandBars.h"
#include "app/CommandIds.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>

TEST(CommandBars, CommandsWithoutHandlerStayDisabled)
{
    QMainWindow window;
    CommandBars bars(&window);
    ASSERT_FALSE(bars.Actions(Cmd::ShowIss).empty());
    EXPECT_FALSE(bars.Actions(Cmd::ShowIss)[0]->isEnabled());

    int runs = 0;
    bars.SetHandler(Cmd::ZoomIn, [&](int) { ++runs; });
    bool zoomEnabled = false;
    bars.SetUiQuery([&](int id) {
        // The first member is the checked state, the second the enabled one. Other commands are
        // reported as enabled, so the unused button below stays disabled only for want of a
        // handler.
        return id == Cmd::ZoomIn ? CommandUi{true, zoomEnabled} : CommandUi{false, true};
    });
    // Three menus and the toolbar carry "Zoom In"; all follow one state.
    const auto zoom = bars.Actions(Cmd::ZoomIn);
    EXPECT_EQ(zoom.size(), 4u);
    for (QAction* a : zoom) {
        EXPECT_FALSE(a->isEnabled());
        EXPECT_TRUE(a->isChecked());
    }
    bars.Run(Cmd::ZoomIn);  // disabled: nothing happens
    EXPECT_EQ(runs, 0);
    zoomEnabled = true;
    // Actions keep the state last applied to them; changing the captured variable alone would
    // leave them disabled.
    bars.UpdateCommandUi();
    zoom[0]->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(zoom[3]->isEnabled());
    // The spare toolbar button never gets a handler.
    EXPECT_FALSE(bars.Actions(Cmd::ToolbarUnused)[0]->isEnabled());
    EXPECT_EQ(bars.ToolBar()->actions().size(), 34);
}

TEST(CommandBars, RunTimeItemsAreReplacedAndRouted)
{
    QMainWindow window;
    CommandBars bars(&window);
    std::vector<int> chosen;
    bars.SetRangeHandler(Cmd::PositionFirst, Cmd::PositionLast, [&](int id) { chosen.push_back(id); });

    bars.SetPositionItems({"Home", "Observatory", "R&D Lab"});
    QMenu* positions = bars.Popup(kPositionMenuIndex);
    ASSERT_EQ(positions->actions().size(), kPositionFixedItems + 3);
    // Qt reads a single & in an action's text as a shortcut mark, so it is doubled to show one.
    EXPECT_EQ(positions->actions()[kPositionFixedItems + 2]->text(), "R&&D Lab");
    positions->actions()[kPositionFixedItems + 1]->trigger();
    EXPECT_EQ(chosen, std::vector<int>{Cmd::PositionFirst + 1});

    bars.SetPositionItems({"Only"});
    // The second call replaces the three earlier items instead of adding to them.
    EXPECT_EQ(positions->actions().size(), kPositionFixedItems + 1);
    EXPECT_EQ(bars.Actions(Cmd::PositionFirst + 1).size(), 0u);

    // More items than the range holds are cut at the range's end.
    std::vector<std::string> many(400, "t");
    bars.SetSavedTimeItems(many);
    EXPECT_EQ(bars.Popup(kTimeMenuIndex)->actions().size(), kTimeFixedItems + 256);
    bars.SetEclipseItems({"2024 Apr 08 Total"});
    EXPECT_EQ(bars.Actions(Cmd::EclipseFirst).size(), 1u);
    EXPECT_FALSE(bars.Actions(Cmd::EclipseFirst)[0]->isEnabled());  // no handler yet
}
