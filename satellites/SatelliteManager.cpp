/*
 * Holds the satellite records and applies changes to what is shown, how it is displayed and which
 * track slot each satellite holds. Indexes coming from outside are tested against count_ or the
 * slot count before they are used. A change of visibility sets the record's flag at once and is
 * noted in a kept list, which the frame's update later sorts, prunes and copies for drawing. A
 * track slot and its record point at each other, so releasing one rewrites both sides under
 * satOrbitLock. Replacing or freeing the record array also drops the propagators and shown lists,
 * because they refer to records by index.
 */
#include "satellites/SatelliteManager.h"

#include "platform/MessageSink.h"
#include "platform/Numbers.h"
#include "state/State.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The distance a first candidate must beat: the square root of 5.0e8 is about 22,360 pixels, so a
// marker at that distance or beyond is not picked.
constexpr double kNoPick = 5.0e8;  // squared pixels

}  // namespace

CSatelliteManager::CSatelliteManager()
    : defaults_(1, 0, 0, 0, 0, 10, MakeArgb(255, 255, 25, 25), MakeArgb(255, 250, 250, 250), 0, 1, 0, 0),
      report_([](const std::string& text) { MessageSink::Show(text); }),
      decimalPoint_(UserDecimalPoint())
{}

CSatelliteManager::~CSatelliteManager() = default;

// SetDialogs must come before this call for the start-up check to be offered, since dialogs_ is
// looked at here once.
void CSatelliteManager::Initialize(PlanetViewParams* renderViewParams, PlanetBodyData* earth)
{
    viewParams_ = renderViewParams;
    earth_ = earth;
    labelFont_ = DcFont::Point(8.0, "Bahnschrift SemiBold");
    if (dialogs_ && dialogs_->AskStartupFileCheck())
        dialogs_->RunStartupUpdate();
}

// The pointer leads into the record array itself, so it must not be kept across AllocateRecords or
// FreeRecords.
CSatelliteRecord* CSatelliteManager::GetSatellite(int index)
{
    return index >= 0 && index < count_ ? &records_[index] : nullptr;
}

const CSatelliteRecord* CSatelliteManager::GetSatellite(int index) const
{
    return index >= 0 && index < count_ ? &records_[index] : nullptr;
}

// On failure name is left as the caller had it.
bool CSatelliteManager::NameAt(const CSatelliteNameList& list, int index, std::string& name)
{
    if (index < 0 || index >= list.Count())
        return false;
    name = list.Name(index);
    return true;
}

bool CSatelliteManager::GetOpsStatusCode(int index, std::string& code) const
{
    if (index < 0 || index >= lists_.opsStatus.Count())
        return false;
    code = lists_.opsStatus.Code(index);
    return true;
}

int CSatelliteManager::CountMatching(int function, int orbitType, int group) const
{
    int matches = 0;
    for (int i = 0; i < count_; ++i) {
        const CSatelliteRecord& r = records_[i];
        if ((function < 0 || r.function == function) && (orbitType < 0 || r.orbitType == orbitType) &&
            (group < 0 || r.group == group))
            ++matches;
    }
    return matches;
}

bool CSatelliteManager::SetSatelliteShown(int satellite, bool shown)
{
    if (satellite < 0 || satellite >= count_)
        return false;
    std::scoped_lock lock(satDispLock);
    SetShownLocked(satellite, shown);
    return true;
}

void CSatelliteManager::SetShownLocked(int satellite, bool shown)
{
    CSatelliteRecord& r = records_[satellite];
    // A repeated request must change nothing, or the list and its version would move without
    // cause.
    if (static_cast<bool>(r.shown) == shown)
        return;
    r.shown = shown;
    if (!shown) {
        // Left in the list: the next update drops it and does what hiding asks of it.
        keptHidden_ = true;
        return;
    }
    // ForgetShownList empties the marks, so they are grown to the record count again at the first
    // satellite shown afterwards.
    if (kept_.size() < static_cast<std::size_t>(count_))
        kept_.resize(static_cast<std::size_t>(count_), 0);
    // A hidden satellite stays in shownKept_ until TakeShownList runs, so adding it here again
    // would list it twice.
    if (kept_[static_cast<std::size_t>(satellite)])
        return;  // hidden and shown again since the last update
    kept_[static_cast<std::size_t>(satellite)] = 1;
    // Comparing with the last entry is enough while the list is sorted: after 3 and 7, adding 5
    // sets the flag, and a later 9 leaves it set until the next sort.
    if (!shownKept_.empty() && shownKept_.back() > satellite)
        keptUnsorted_ = true;
    shownKept_.push_back(satellite);
    ++keptVersion_;
}

// Brings the kept list up to date for one frame. Sorting comes before dropping, so both the
// remaining satellites and hiddenThisFrame_ come out in index order.
void CSatelliteManager::TakeShownList()
{
    hiddenThisFrame_.clear();
    if (keptUnsorted_) {
        std::sort(shownKept_.begin(), shownKept_.end());
        keptUnsorted_ = false;
    }
    if (keptHidden_) {
        // Compacts the list in place: the write position never passes the read position. With 2, 5
        // and 8 listed and 5 hidden, 8 moves into the second place and the tail is erased.
        auto kept = shownKept_.begin();
        for (int i : shownKept_) {
            if (records_[i].shown) {
                *kept++ = i;
            } else {
                // Clearing the mark lets SetShownLocked add the satellite again when it is next
                // shown.
                kept_[static_cast<std::size_t>(i)] = 0;
                hiddenThisFrame_.push_back(i);
            }
        }
        shownKept_.erase(kept, shownKept_.end());
        keptHidden_ = false;
        ++keptVersion_;
    }
    // The copy is made when the versions differ, so a frame without changes reuses the previous
    // list.
    if (frameVersion_ != keptVersion_) {
        shownThisFrame_ = shownKept_;
        frameVersion_ = keptVersion_;
    }
}

// Empties the lists without touching any record's shown flag.
void CSatelliteManager::ForgetShownList()
{
    shownKept_.clear();
    kept_.clear();
    keptUnsorted_ = false;
    keptHidden_ = false;
    ++keptVersion_;
    shownThisFrame_.clear();
    hiddenThisFrame_.clear();
    // Both lists are empty now, so the next frame has nothing to copy.
    frameVersion_ = keptVersion_;
}

bool CSatelliteManager::SetSatelliteTrackSlot(int satellite, int value)
{
    if (satellite < 0 || satellite >= count_)
        return false;
    // The render thread lends slots under satOrbitLock; the record's side of the loan
    // is written under the same lock so that two satellites never hold one ring.
    std::scoped_lock lock(satOrbitLock);
    records_[satellite].trackSlot = value;
    return true;
}

// Writes the slot's side of the loan alone; the record's side is set by SetSatelliteTrackSlot.
bool CSatelliteManager::SetTrackSlotSatellite(int slot, int value)
{
    if (slot < 0 || slot >= kTrackSlotCount)
        return false;
    std::scoped_lock lock(satOrbitLock);
    slots_[slot].owner = value;
    return true;
}

bool CSatelliteManager::ReleaseTrackSlot(int satellite, int code)
{
    if (satellite < 0 || satellite >= count_)
        return false;
    std::scoped_lock lock(satOrbitLock);
    ReleaseSlotOf(records_[satellite], code);
    return true;
}

void CSatelliteManager::ReleaseSlotOf(CSatelliteRecord& r, int code)
{
    // A negative value means that no slot is held, and the code already stored there stays as it
    // is.
    if (r.trackSlot < 0)
        return;
    // A record holding slot 12 marks slots_[12] as released and then takes code in place of 12. A
    // value past the last slot is replaced without touching the array.
    if (r.trackSlot < kTrackSlotCount)
        slots_[r.trackSlot].owner = SatelliteSlot::kReleased;
    r.trackSlot = code;
}

void CSatelliteManager::ApplyDisplaySettings(int satellite, const CSatelliteDisplaySettings& s, bool shown)
{
    if (satellite < 0 || satellite >= count_)
        return;
    std::scoped_lock lock(satDispLock);
    CSatelliteRecord& r = records_[satellite];
    // SetSatelliteShown would lock satDispLock a second time on this thread, which std::mutex does
    // not allow.
    SetShownLocked(satellite, shown);

    CSatelliteDisplaySettings& own = r.settings;
    // The first time settings are applied, kept values come from the defaults; after that they
    // come from the satellite's own settings. customSettings must therefore be set after this
    // choice.
    const CSatelliteDisplaySettings& fallback = r.customSettings ? r.settings : defaults_;
    auto pick = [](bool keep, auto given, auto kept) { return keep ? kept : given; };
    const auto flag = [&](std::int32_t given, std::int32_t kept) {
        return pick(given == CSatelliteDisplaySettings::kKeep, given, kept);
    };
    CSatelliteDisplaySettings next = own;
    next.showGroundPosition = flag(s.showGroundPosition, fallback.showGroundPosition);
    next.showGroundLine = flag(s.showGroundLine, fallback.showGroundLine);
    next.showNameLabel = flag(s.showNameLabel, fallback.showNameLabel);
    next.showVisibilityCircle = flag(s.showVisibilityCircle, fallback.showVisibilityCircle);
    next.showOrbitTrack = flag(s.showOrbitTrack, fallback.showOrbitTrack);
    next.showGroundTrack = flag(s.showGroundTrack, fallback.showGroundTrack);
    next.visibilityColoring = flag(s.visibilityColoring, fallback.visibilityColoring);
    next.markerSize = pick(s.markerSize < 0, s.markerSize, fallback.markerSize);
    next.orbitsShown = pick(s.orbitsShown < 0, s.orbitsShown, fallback.orbitsShown);
    // Margins from 1 to 89 are taken; 0 or 90, for instance, keeps the fallback.
    next.visibilityMargin =
        pick(s.visibilityMargin < 1 || s.visibilityMargin > 89, s.visibilityMargin, fallback.visibilityMargin);
    // Alpha 0 stands for "keep", so a fully transparent colour cannot be set this way.
    next.markerColor = pick(ArgbAlpha(s.markerColor) == 0, s.markerColor, fallback.markerColor);
    next.trackColor = pick(ArgbAlpha(s.trackColor) == 0, s.trackColor, fallback.trackColor);
    own = next;

    // A satellite that is hidden, or draws neither track, gives its slot back for others to use.
    // satDispLock is already held, which keeps the lock order.
    if (!shown || (own.showOrbitTrack == 0 && own.showGroundTrack == 0)) {
        std::scoped_lock orbitLock(satOrbitLock);
        ReleaseSlotOf(r, SatelliteSlot::kSettingsReleased);
    }
    r.customSettings = true;
}

void CSatelliteManager::FindNearestSatellite(int x, int y)
{
    g_displayState.selectedSatellite = -1;
    double best = kNoPick;
    // Mode 5 picks by the map's marker points; every other mode uses the globe's points and passes
    // over satellites behind the globe.
    const bool flatMap = g_renderViewState.displayMode.Load() == 5;
    for (int i = 0; i < count_; ++i) {
        const CSatelliteRecord& r = records_[i];
        // Only what the last frame drew can be clicked: a shown satellite without a
        // position (not launched, outside its window, implausible) has no marker.
        if (!r.shown || !r.positionValid || r.implausible)
            continue;
        PixelPoint p = r.markerPoint;
        if (!flatMap) {
            if (r.behindGlobe)
                continue;
            p = r.globePoint;
        }
        const double dx = static_cast<double>(p.x) - x;
        const double dy = static_cast<double>(p.y) - y;
        const double d = dx * dx + dy * dy;
        // Squared distances order the same as distances, so no root is needed: a click at (100,
        // 100) and a marker at (103, 104) give 25. The strict comparison leaves a tie with the
        // lower index.
        if (best > d) {
            g_displayState.selectedSatellite = i;
            best = d;
        }
    }
}

void CSatelliteManager::EditDefaultDisplayOptions()
{
    if (!dialogs_)
        return;
    // The dialog works on a copy, so cancelling leaves the defaults as they were.
    CSatelliteDisplaySettings edited = defaults_;
    if (!dialogs_->EditDisplayOptions(0, edited))
        return;
    // The defaults are what "keep" falls back on, so they keep nothing themselves: a
    // colour left unset (alpha 0) stays the default colour it was.
    if (ArgbAlpha(edited.markerColor) == 0)
        edited.markerColor = defaults_.markerColor;
    if (ArgbAlpha(edited.trackColor) == 0)
        edited.trackColor = defaults_.trackColor;
    defaults_ = edited;
}

void CSatelliteManager::ShowAllSatellites()
{
    if (!dialogs_)
        return;
    const int choice = dialogs_->ChooseDisplayStatus("All Satellites/Objects", false);
    // Choice 0 applies these defaults as they stand, and choice 1 lets the user edit them first;
    // hiding or cancelling ends the command.
    CSatelliteDisplaySettings settings = defaults_;
    if (choice == 1) {
        if (!dialogs_->EditDisplayOptions(count_, settings))
            return;
    } else if (choice != 0) {
        return;
    }
    for (int i = 0; i < count_; ++i) {
        // ApplyDisplaySettings locks for one satellite at a time, so the render thread can draw
        // between two of them. Records without a catalogue entry are left alone.
        if (records_[i].catalogEntry)
            ApplyDisplaySettings(i, settings, true);
    }
}

bool CSatelliteManager::AllocateRecords(int capacity)
{
    // Tested before anything is dropped, so a refusal here leaves the current records in place.
    if (allocationLimit_ > 0 && capacity > allocationLimit_)
        return false;
    propagators_.clear();
    ForgetShownList();
    // The new array is made before reset deletes the old one, so both take up memory for a moment.
    // The nothrow form gives null when memory runs out, which is tested below.
    records_.reset(new (std::nothrow) CSatelliteRecord[static_cast<std::size_t>(capacity)]);
    if (!records_)
        return false;
    capacity_ = capacity;
    return true;
}

void CSatelliteManager::FreeRecords()
{
    propagators_.clear();
    ForgetShownList();
    records_.reset();
    // With the count at 0, GetSatellite returns null for every index and the loops over the
    // records do nothing.
    count_ = 0;
    capacity_ = 0;
}
