// The two- and three-line element file of the satellite folder, loaded with a small
// catalogue as the program loads it, then the propagator on every set read: besides the
// checks of the CSV form, each epoch must survive its trip through the epoch text the
// reader writes and reads back, and initialising and propagating the elements must give
// finite states or an error code, never NaN or a sanitizer report.

#include "fuzz/SatelliteFuzz.h"
#include "platform/Numbers.h"
#include "satellites/Sgp4.h"

namespace {

bool Finite(const Sgp4Vector& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Both gravity models and modes, at the epoch, a day either side and further away.
void Propagate(const CSatelliteRecord& r)
{
    const Sgp4Elements elements = CSatelliteManager::Sgp4ElementsOf(r);
    for (GravityModel gravity : {GravityModel::Wgs72, GravityModel::Wgs84}) {
        for (Sgp4Mode mode : {Sgp4Mode::Improved, Sgp4Mode::Afspc}) {
            Sgp4State state;
            const bool ready = InitSgp4State(gravity, mode, elements, state);
            fuzz::Check(ready == (state.epoch.initError == kSgp4Ok));
            ResonanceCursor cursor;
            for (double minutes : {0.0, 1440.0, -1440.0, 1.0e5}) {
                const Sgp4Result s = state.Propagate(minutes, &cursor);
                if (!ready)
                    fuzz::Check(s.error != kSgp4Ok);
                if (s.error == kSgp4Ok)
                    fuzz::Check(Finite(s.position) && Finite(s.velocity));
            }
        }
    }
}

// Line 1's epoch (columns 19-32) as the reader turns it into its epoch text, against the
// Julian Day the year and day number give directly.
void CheckEpochTexts(std::string_view bytes)
{
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (line.size() < 32 || line.substr(0, 2) != "1 ")
            continue;
        const int digits = ParseInt(line.substr(18, 2));
        const int year = digits < 58 ? 2000 + digits : 1900 + digits;
        const double dayOfYear = ParseDouble(line.substr(20, 12));
        int month = 0, day = 0, hour = 0, minute = 0;
        double seconds = 0.0;
        if (!days2mdhms(year, dayOfYear, month, day, hour, minute, seconds))
            continue;
        const std::string text = FormatC("%4u-%02u-%02uT%02u:%02u:%02.6f", static_cast<unsigned>(year),
                                         static_cast<unsigned>(month), static_cast<unsigned>(day),
                                         static_cast<unsigned>(hour), static_cast<unsigned>(minute), seconds);
        double yearStart = 0.0, fraction = 0.0;
        jday(year, 1, 0, 0, 0, 0.0, yearStart, fraction);
        fuzz::Check(std::fabs(ParseIsoDateTimeToJulianDay(text) - (yearStart + dayOfYear)) < 1e-8);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto bytes = fuzz::AsText(data, size);
    const auto load = fuzz::LoadElementFile(SatelliteFileType::ElementsTle, bytes);
    CheckEpochTexts(bytes);
    for (int i = 0; i < std::min(load->manager.GetSatelliteCount(), 16); ++i)
        Propagate(*load->manager.GetSatellite(i));
    fuzz::PropagateShownSatellites(load->manager, 2);
    return 0;
}
