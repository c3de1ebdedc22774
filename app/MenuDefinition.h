#pragma once

// The main menu and the toolbar as data: command numbers, captions, separators and
// submenus. The frame builds its widgets from these tables; handlers are attached
// separately, so a command without a handler shows up disabled.

#include <string>
#include <vector>

struct MenuEntry {
    enum class Kind { Command, Separator, Inactive, Submenu };
    Kind kind = Kind::Command;
    int id = 0;                      // commands only
    std::string text;                // caption (commands, inactive lines, submenus)
    std::vector<MenuEntry> children; // submenus only
};

struct MenuDefinition {
    std::string title;
    std::vector<MenuEntry> items;
};

// The pull-down menus in bar order.
const std::vector<MenuDefinition>& MainMenuDefinition();

// Popups that are rebuilt at run time, addressed by their index in the bar.
constexpr int kPositionMenuIndex = 1;
constexpr int kTimeMenuIndex = 2;
// Inside the Time menu: the index of the eclipse submenu; the saved times follow the
// inactive line after it.
constexpr int kEclipseSubmenuIndex = 3;
// How many fixed items head the Position and Time menus; run-time items follow them.
constexpr int kPositionFixedItems = 2;
constexpr int kTimeFixedItems = 5;

struct ToolbarButton {
    int id = 0;               // 0 stands for a separator
    std::string tooltip;
};

// The toolbar buttons and separators in order.
const std::vector<ToolbarButton>& MainToolbarDefinition();

// Toolbar button size in pixels.
constexpr int kToolbarButtonWidth = 28;
constexpr int kToolbarButtonHeight = 27;

// The first caption that a command has in the menus, without "&" marks; empty when
// the command has no menu item.
std::string CommandCaption(int id);
