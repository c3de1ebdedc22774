// The document's side of the stored viewing positions, the saved view times and the
// eclipse presets: their run-time menu items, the commands those items send, and the
// two dialogs that edit the lists.

#include "app/KestrineDoc.h"

#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/LocationInitDlg.h"
#include "app/TimeDlg.h"

#include <QWidget>

namespace {

// Only the texts go on to the bars, so their order is what still ties an entry to its record; keep
// it unchanged.
std::vector<std::string> Texts(const std::vector<RuntimeMenuItem>& items)
{
    std::vector<std::string> texts;
    for (const RuntimeMenuItem& item : items)
        texts.push_back(item.text);
    return texts;
}

// Marks the shared state first, then repaints; with a null view only the mark is left for a later
// frame.
void AskForFrame(QWidget* view)
{
    g_shared.redrawNeeded = true;
    if (view)
        view->update();
}

}  // namespace

void CKestrineDoc::RebuildPositionMenu()
{
    // Record 0, the current location, is never listed: the items start at record 1.
    if (commandBars)
        commandBars->SetPositionItems(Texts(positions.PositionMenuItems()), 1);
}

void CKestrineDoc::BuildEclipseMenu()
{
    // The pointer is null until RegisterPlaceAndTimeCommands has run; a build before that does
    // nothing and must be repeated afterwards.
    if (commandBars)
        commandBars->SetEclipseItems(Texts(savedTimes.EclipseMenuItems()));
}

void CKestrineDoc::BuildSavedTimesMenu()
{
    if (commandBars)
        commandBars->SetSavedTimeItems(Texts(savedTimes.SavedTimesMenuItems()), 1);
}

void CKestrineDoc::SelectStoredPosition(int id)
{
    // Set here as well as in AskForFrame, so a caller that bypasses the menu handlers still gets a
    // redraw.
    g_shared.redrawNeeded = true;
    positions.SelectPositionByCommand(id);
}

void CKestrineDoc::SelectSavedTime(int id)
{
    g_shared.redrawNeeded = true;
    savedTimes.SelectSavedTime(id);
}

void CKestrineDoc::SelectEclipse(int id)
{
    g_shared.redrawNeeded = true;
    savedTimes.SelectEclipse(id);
}

bool CKestrineDoc::OpenPositionsDialog(QWidget* parent)
{
    // Declared before the dialog, so it is destroyed after it and spans the whole modal loop.
    CDialogClockHold hold(*this);
    // The dialog gets the list itself and a callback, so the menu can be rebuilt without waiting
    // for exec to return.
    CLocationInitDlg dialog(positions, [this] { RebuildPositionMenu(); }, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok)
        AskForFrame(parent);
    return ok;
}

bool CKestrineDoc::OpenSavedTimesDialog(QWidget* parent)
{
    CDialogClockHold hold(*this);
    CTimeDlg dialog(savedTimes, [this] { BuildSavedTimesMenu(); }, parent);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Any result but Accepted requests no frame here.
    if (ok)
        AskForFrame(parent);
    return ok;
}

// The handlers keep raw pointers to this document and the view, so both must outlive any call of
// them.
void CKestrineDoc::RegisterPlaceAndTimeCommands(CommandBars& bars, QWidget* view,
                                                std::function<void()> afterEclipseChosen)
{
    commandBars = &bars;
    bars.SetHandler(Cmd::PositionsDialog, [this, view](int) { OpenPositionsDialog(view); });
    bars.SetHandler(Cmd::SavedTimesDialog, [this, view](int) { OpenSavedTimesDialog(view); });
    bars.SetRangeHandler(Cmd::PositionFirst, Cmd::PositionLast, [this, view](int id) {
        SelectStoredPosition(id);
        AskForFrame(view);
    });
    bars.SetRangeHandler(Cmd::SavedTimeFirst, Cmd::SavedTimeLast, [this, view](int id) {
        SelectSavedTime(id);
        AskForFrame(view);
    });
    bars.SetRangeHandler(Cmd::EclipseFirst, Cmd::EclipseLast,
                         [this, view, after = std::move(afterEclipseChosen)](int id) {
                             SelectEclipse(id);
                             // Runs after the eclipse is selected and before the repaint is
                             // requested; an empty function is skipped.
                             if (after)
                                 after();
                             AskForFrame(view);
                         });
}
