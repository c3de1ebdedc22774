#pragma once

// The program's folders on Linux.
#include <filesystem>

namespace Folders {

// Folder of the running executable (from /proc/self/exe).
std::filesystem::path ProgramFolder();

// Read-only shipped data: "Quenlith Data" beside the executable.
std::filesystem::path DataFolder();

// Per-user files: $XDG_CONFIG_HOME (default ~/.config) + "/Varnholt Mfg/VarnholtQuenlith",
// created when missing. Empty when it can neither be found nor made; callers must then
// not write anything.
std::filesystem::path UserFolder();

// Tells the user, once per run, that the per-user folder could neither be found nor
// made, so the per-user files are not saved. Writers call it when UserFolder() is empty.
void ReportNoUserFolder();

// Satellite files: $XDG_DATA_HOME (default ~/.local/share) + "/Varnholt Mfg/VarnholtQuenlith",
// created when missing; empty on failure as above.
std::filesystem::path SatelliteFolder();

}  // namespace Folders
