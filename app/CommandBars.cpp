/*
 * Turns the menu and toolbar tables into Qt actions and routes a chosen action to its handler by
 * command number. The constructor installs no handlers, so commands start disabled until the owner
 * adds handlers and a query function. A click goes through Run, which asks the query, calls the
 * handler and the after-command hook, and refreshes the actions. Command actions share one
 * multimap keyed by number, so a menu item and a toolbar button of the same command change
 * together.
 */
#include "app/CommandBars.h"

#include "app/CommandIds.h"
#include "app/ToolbarIcons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

namespace {
constexpr int kToolbarRefreshMs = 200;
constexpr int kMaxRunTimeItems = 256;
}  // namespace

CommandBars::CommandBars(QMainWindow* window) : QObject(window)
{
    QMenuBar* bar = window->menuBar();
    for (const auto& definition : MainMenuDefinition()) {
        QMenu* menu = bar->addMenu(QString::fromStdString(definition.title));
        popups_.push_back(menu);
        FillMenu(menu, definition.items);
        connect(menu, &QMenu::aboutToShow, this, &CommandBars::UpdateCommandUi);
    }

    toolBar_ = new QToolBar("Toolbar", window);
    toolBar_->setObjectName("Toolbar148");
    toolBar_->setIconSize(QSize(22, 21));
    for (const auto& button : MainToolbarDefinition()) {
        if (button.id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* action = NewAction(button.id, QString::fromStdString(button.tooltip));
        action->setIcon(ToolbarIcon(button.id));
        action->setToolTip(QString::fromStdString(button.tooltip));
        toolBar_->addAction(action);
        if (QWidget* widget = toolBar_->widgetForAction(action))
            widget->setMinimumSize(kToolbarButtonWidth, kToolbarButtonHeight);
    }
    window->addToolBar(Qt::TopToolBarArea, toolBar_);

    // The toolbar is always in view, so it follows the state on a short timer.
    toolbarTimer_ = new QTimer(this);
    connect(toolbarTimer_, &QTimer::timeout, this, &CommandBars::UpdateCommandUi);
    toolbarTimer_->start(kToolbarRefreshMs);
    UpdateCommandUi();
}

// The action belongs to this object, not to the menu or toolbar showing it, so removing it from a
// menu does not delete it. It stays disabled until the next UpdateCommandUi.
QAction* CommandBars::NewAction(int id, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    action->setEnabled(false);
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    actions_.emplace(id, action);
    return action;
}

void CommandBars::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries)
{
    for (const auto& entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu->addSeparator();
            break;
        case MenuEntry::Kind::Inactive:
            // This action is not entered in actions_, so UpdateCommandUi cannot enable it later.
            menu->addAction(QString::fromStdString(entry.text))->setEnabled(false);
            break;
        case MenuEntry::Kind::Submenu: {
            QMenu* sub = menu->addMenu(QString::fromStdString(entry.text));
            FillMenu(sub, entry.children);
            connect(sub, &QMenu::aboutToShow, this, &CommandBars::UpdateCommandUi);
            // The submenu is recognised by this exact text; if the table's wording changes,
            // eclipseMenu_ stays null and SetEclipseItems does nothing.
            if (entry.text == "Total/Annular Solar Eclipses")
                eclipseMenu_ = sub;
            break;
        }
        case MenuEntry::Kind::Command:
            menu->addAction(NewAction(entry.id, QString::fromStdString(entry.text)));
            break;
        }
    }
}

void CommandBars::SetHandler(int id, Handler handler)
{
    handlers_[id] = std::move(handler);
    UpdateCommandUi();
}

void CommandBars::SetRangeHandler(int first, int last, Handler handler)
{
    ranges_.push_back({first, last, std::move(handler)});
    UpdateCommandUi();
}

// An exact handler wins over a range, and among overlapping ranges the first one registered wins.
// The pointer refers into handlers_ or ranges_, so a later SetRangeHandler can leave it dangling.
const CommandBars::Handler* CommandBars::FindHandler(int id) const
{
    if (auto it = handlers_.find(id); it != handlers_.end())
        return &it->second;
    for (const auto& range : ranges_)
        if (id >= range.first && id <= range.last)
            return &range.handler;
    return nullptr;
}

bool CommandBars::HasHandler(int id) const
{
    return FindHandler(id) != nullptr;
}

void CommandBars::SetUiQuery(UiQuery query)
{
    query_ = std::move(query);
    UpdateCommandUi();
}

void CommandBars::UpdateCommandUi()
{
    for (auto& [id, action] : actions_) {
        CommandUi ui;
        if (FindHandler(id))
            ui = query_ ? query_(id) : CommandUi{false, true};
        else
            ui = CommandUi{false, false};
        action->setEnabled(ui.enabled);
        // An unchecked action is made non-checkable so that Qt does not tick it on a click.
        // Clicking a ticked one clears its tick, which the next refresh restores if the query
        // still asks for it.
        action->setCheckable(ui.checked);
        action->setChecked(ui.checked);
    }
}

void CommandBars::Run(int id)
{
    const Handler* handler = FindHandler(id);
    if (!handler)
        return;
    // The shown state can be as old as the last refresh, and Run can be called without a click, so
    // the query decides again.
    if (query_ && !query_(id).enabled)
        return;
    const Handler copy = *handler;  // the handler may replace handlers or menus
    copy(id);
    if (afterCommand_)
        afterCommand_();
    UpdateCommandUi();
}

void CommandBars::SetRunTimeItems(QMenu* menu, int keep, int firstId, int lastId,
                                  const std::vector<std::string>& names)
{
    if (!menu)
        return;
    // Drop the old run-time items (their actions belong to this object).
    const auto existing = menu->actions();
    for (int i = keep; i < existing.size(); ++i) {
        QAction* action = existing[i];
        menu->removeAction(action);
        // The entry leaves actions_ before the action is deleted, or UpdateCommandUi would use a
        // dead pointer. The search is by pointer because several actions may share a number.
        for (auto it = actions_.begin(); it != actions_.end();) {
            if (it->second == action)
                it = actions_.erase(it);
            else
                ++it;
        }
        // Deletion waits for the event loop: the handler rebuilding this list may have been
        // started by this very action's triggered signal.
        action->deleteLater();
    }
    // Ids stay inside the range: with 300 positions and firstIndex 1 the first id is 8193, so 8447
    // - 8193 + 1 = 255 items are added and the other names are left out.
    const int count = std::min<int>(static_cast<int>(names.size()), std::min(kMaxRunTimeItems, lastId - firstId + 1));
    // A doubled ampersand shows as a plain one; a single one would mark a shortcut letter.
    for (int i = 0; i < count; ++i)
        menu->addAction(NewAction(firstId + i, QString::fromStdString(names[i]).replace('&', "&&")));
    UpdateCommandUi();
}

void CommandBars::SetPositionItems(const std::vector<std::string>& names, int firstIndex)
{
    SetRunTimeItems(Popup(kPositionMenuIndex), kPositionFixedItems, Cmd::PositionFirst + firstIndex,
                    Cmd::PositionLast, names);
}

void CommandBars::SetSavedTimeItems(const std::vector<std::string>& names, int firstIndex)
{
    SetRunTimeItems(Popup(kTimeMenuIndex), kTimeFixedItems, Cmd::SavedTimeFirst + firstIndex,
                    Cmd::SavedTimeLast, names);
}

void CommandBars::SetEclipseItems(const std::vector<std::string>& names)
{
    SetRunTimeItems(eclipseMenu_, 0, Cmd::EclipseFirst, Cmd::EclipseLast, names);
}

QMenu* CommandBars::Popup(int index) const
{
    return index >= 0 && index < static_cast<int>(popups_.size()) ? popups_[index] : nullptr;
}

std::vector<QAction*> CommandBars::Actions(int id) const
{
    std::vector<QAction*> out;
    auto [first, last] = actions_.equal_range(id);
    for (auto it = first; it != last; ++it)
        out.push_back(it->second);
    return out;
}
