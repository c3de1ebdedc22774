// Cost of the star dots of one sky frame: 14,000 dots drawn by magnitude into a
// 1920x1080 frame, and the same count of one-pixel lines across it for scale.
#include "astro/StarDotTable.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

struct Dot {
    int x, y;
    double magnitude;
};

// Magnitudes as a catalogue to 6.8 has them: the count grows about threefold per
// magnitude, so most dots are the faint one-pixel kind.
std::vector<Dot> CatalogueLikeDots(int count)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, 1919), y(0, 1079);
    std::exponential_distribution<double> fainter(1.1);
    std::vector<Dot> dots(static_cast<size_t>(count));
    for (Dot& d : dots)
        d = {x(rng), y(rng), std::max(-1.5, 6.8 - fainter(rng))};
    return dots;
}

void BM_StarDotsByMagnitude(benchmark::State& state)
{
    const std::vector<Dot> dots = CatalogueLikeDots(14000);
    CStarDotTable table;
    CDeviceContext dc(1920, 1080);
    dc.SelectPen(DcPen::DcColour());
    for (auto _ : state) {
        for (const Dot& d : dots)
            table.DrawStarByMagnitude(dc, d.x, d.y, d.magnitude);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(dots.size()));
}
BENCHMARK(BM_StarDotsByMagnitude)->Unit(benchmark::kMillisecond);

// Every row alike, for the worst case of large dots.
void BM_StarDotsEveryRow(benchmark::State& state)
{
    const std::vector<Dot> dots = CatalogueLikeDots(14000);
    CStarDotTable table;
    CDeviceContext dc(1920, 1080);
    dc.SelectPen(DcPen::DcColour());
    for (auto _ : state) {
        int row = 0;
        for (const Dot& d : dots) {
            table.DrawStarDot(dc, d.x, d.y, row, 200);
            row = (row + 1) % CStarDotTable::kRowCount;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(dots.size()));
}
BENCHMARK(BM_StarDotsEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace
