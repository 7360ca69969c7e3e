#pragma once
// The main window's menus as designed: one row per item, parents before
// their items, items in menu order. The component name of an item is at once
// its right code, its quick-access button name and its key in the menu
// language files, so names and captions are kept exactly.

#include <QString>

#include <functional>
#include <span>

namespace tvrx {

enum class TMenuKind {
    Command, // an item that runs a command
    Submenu, // an item that opens a menu of items (rows name it as parent)
    Popup,   // a popup menu of the window: not an item, only a parent
};

struct TMenuItemDef {
    const char *name = "";
    const char *caption = ""; // "-" is a separator; "&" marks the access key
    const char *parent = "";  // "" for a top-level item of the main menu
    const char *shortcut = ""; // portable key text ("Ctrl+Shift+F4"), "" none
    int tag = 0;
    bool visible = true;
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    int group = 0; // radio group index; 0 none
    TMenuKind kind = TMenuKind::Command;
    const char *hint = ""; // shown in the status bar
};

// The table of the main window's menus.
std::span<const TMenuItemDef> MainMenuDefinition();

// Calls Handler(Name, Caption) for every menu item of the window as designed
// (popup menus are not items; separators are, with the caption "-").
void WalkFormResourceCaptions(const std::function<void(const QString &name, const QString &caption)> &handler);

} // namespace tvrx
