#pragma once

// The menu bar and the toolbar of the main window, built from the tables of
// MenuDefinition. Each command number has one handler; a command without a handler is
// shown disabled (as the toolbar's spare button always is). The check and enable state
// of every item comes from one query function, asked whenever a menu opens, after every
// command, and a few times a second for the toolbar.

#include "app/MenuDefinition.h"
#include "app/ViewCommandState.h"

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QTimer;
class QToolBar;

class CommandBars : public QObject {
public:
    using Handler = std::function<void(int id)>;
    using UiQuery = std::function<CommandUi(int id)>;

    // Builds the menu bar and the toolbar into the window.
    explicit CommandBars(QMainWindow* window);

    // The handler of one command, or of a range of run-time items (it gets the id).
    void SetHandler(int id, Handler handler);
    void SetRangeHandler(int first, int last, Handler handler);
    bool HasHandler(int id) const;

    void SetUiQuery(UiQuery query);
    // Brings every menu item and toolbar button up to date.
    void UpdateCommandUi();

    // Runs a command as if it was chosen (nothing for a command without a handler or
    // disabled by its update rule).
    void Run(int id);
    // Called after every command that ran: a command may change what is shown.
    void SetAfterCommand(std::function<void()> after) { afterCommand_ = std::move(after); }

    // Run-time items: the stored positions of the Position menu, the saved times of the
    // Time menu and the eclipses of its submenu; item i gets the range's first id +
    // firstIndex + i (the lists of positions and saved times start at their record 1).
    void SetPositionItems(const std::vector<std::string>& names, int firstIndex = 0);
    void SetSavedTimeItems(const std::vector<std::string>& names, int firstIndex = 0);
    void SetEclipseItems(const std::vector<std::string>& names);

    // A pull-down menu by its index in the bar.
    QMenu* Popup(int index) const;
    QToolBar* ToolBar() const { return toolBar_; }
    // Every action (menu items and toolbar buttons) of a command.
    std::vector<QAction*> Actions(int id) const;

private:
    QAction* NewAction(int id, const QString& text);
    void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries);
    void SetRunTimeItems(QMenu* menu, int keep, int firstId, int lastId, const std::vector<std::string>& names);
    const Handler* FindHandler(int id) const;

    std::vector<QMenu*> popups_;
    QMenu* eclipseMenu_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QTimer* toolbarTimer_ = nullptr;
    std::multimap<int, QAction*> actions_;
    std::map<int, Handler> handlers_;
    struct Range { int first, last; Handler handler; };
    std::vector<Range> ranges_;
    UiQuery query_;
    std::function<void()> afterCommand_;
};
