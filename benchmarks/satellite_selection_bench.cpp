// The satellite selection window with a full satellite data set loaded: opening it (the
// filters applied, the first page of 1,250 matches listed, laid out and painted) and
// applying a text filter in it (filtering, listing the groups again, refilling the list
// and painting). Both should stay well under a fifth of a second.
#include "GeneratedSatellites.h"
#include "earth/SatelliteSelectionDlg.h"
#include "satellites/SatelliteManager.h"
#include "earth/SatelliteSelectionRules.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The generated satellites read once, with the selection state the Earth display keeps.
struct LoadedSelection {
    CSatelliteManager manager;
    CSatelliteSelectionRules rules;
    bool ok = false;

    LoadedSelection()
    {
        int capacity = 0;
        ok = GeneratedSatellites::Get().ok && manager.LoadSatelliteFiles(capacity, GeneratedSatellites::Get().csv);
        rules.ResetFilterState(manager.GetCapacity());
        rules.AttachSatellites(&manager);
    }

    static LoadedSelection& Get()
    {
        static LoadedSelection loaded;
        return loaded;
    }
};

bool Ready(benchmark::State& state)
{
    if (LoadedSelection::Get().ok && LoadedSelection::Get().manager.GetSatelliteCount() == GeneratedSatellites::kRecords)
        return true;
    state.SkipWithError("the generated satellites did not load");
    return false;
}

// The window open on the loaded satellites, laid out and painted.
struct OpenWindow {
    CSatelliteSelectionRules& rules = LoadedSelection::Get().rules;
    CSatelliteSelectionDlg dialog{rules, nullptr};
    OpenWindow()
    {
        dialog.show();
        QApplication::processEvents();
    }
};

void BM_SelectionDialogOpen(benchmark::State& state)
{
    if (!Ready(state))
        return;
    CSatelliteSelectionRules& rules = LoadedSelection::Get().rules;
    int matches = 0;
    for (auto _ : state) {
        auto dialog = std::make_unique<CSatelliteSelectionDlg>(rules, nullptr);
        dialog->show();
        QApplication::processEvents();
        state.PauseTiming();
        matches = rules.MatchCount();
        dialog.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["satellites"] = rules.SatelliteCount();
    state.counters["matches"] = matches;
}

// The text typed and applied: many matches, a few, none.
const char* const kFilterTexts[] = {"STARLINK", "GPS", "NO SUCH SATELLITE"};

void BM_SelectionApplyTextFilter(benchmark::State& state)
{
    if (!Ready(state))
        return;
    OpenWindow open;
    CSatelliteSelectionDlg& dialog = open.dialog;
    auto* edit = static_cast<QLineEdit*>(dialog.Control(1209));
    const QString text = QString::fromLatin1(kFilterTexts[state.range(0)]);
    int matches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        edit->setText(text);
        QApplication::processEvents();
        state.ResumeTiming();
        dialog.ApplyTextFilter();
        QApplication::processEvents();
        state.PauseTiming();
        matches = open.rules.MatchCount();
        dialog.ClearTextFilter();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(kFilterTexts[state.range(0)]);
    state.counters["matches"] = matches;
}

// A plain click on one row of the matching list after "CHOOSE All": the page's other
// 1,249 rows are deselected and every choice on the other pages dropped.
void BM_SelectionPlainClickAfterChooseAll(benchmark::State& state)
{
    if (!Ready(state))
        return;
    OpenWindow open;
    QTableView* view = open.dialog.MatchingView();
    int chosen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        static_cast<QPushButton*>(open.dialog.Control(1214))->click();  // CHOOSE All
        QApplication::processEvents();
        state.ResumeTiming();
        view->selectionModel()->select(view->model()->index(3, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QApplication::processEvents();
        state.PauseTiming();
        chosen = open.rules.ChosenCount();
        open.rules.UnchooseAll();
        state.ResumeTiming();
    }
    state.counters["chosen"] = chosen;
}

}  // namespace

BENCHMARK(BM_SelectionDialogOpen)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(9);
BENCHMARK(BM_SelectionApplyTextFilter)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(9);
BENCHMARK(BM_SelectionPlainClickAfterChooseAll)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
