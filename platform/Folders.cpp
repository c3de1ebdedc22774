/*
 * Locates the folders for shipped data, settings and satellite files. For the last two, XdgBase
 * picks a base from the environment and MadeFolder creates the program's folder below it. An empty
 * path from either step reaches the caller as the sign of failure.
 */
#include "platform/Folders.h"

#include "platform/MessageSink.h"

#include <atomic>
#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace Folders {
namespace {

fs::path XdgBase(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    // A relative value such as "conf" counts as unset, since it would depend on the current
    // directory.
    if (value && *value && fs::path(value).is_absolute())
        return fs::path(value);
    const char* home = std::getenv("HOME");
    if (!home || !*home || !fs::path(home).is_absolute())
        return {};
    return fs::path(home) / fallbackUnderHome;
}

fs::path MadeFolder(const fs::path& base)
{
    if (base.empty())
        return {};
    fs::path folder = base / "Varnholt Mfg" / "VarnholtQuenlith";
    std::error_code ec;
    fs::create_directories(folder, ec);
    // This test decides, not the error code above: a folder already there passes, a plain file of
    // that name does not.
    if (!fs::is_directory(folder, ec))
        return {};
    return folder;
}

}  // namespace

fs::path ProgramFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

fs::path DataFolder()
{
    return ProgramFolder() / "Quenlith Data";
}

fs::path UserFolder()
{
    return MadeFolder(XdgBase("XDG_CONFIG_HOME", ".config"));
}

void ReportNoUserFolder()
{
    static std::atomic<bool> reported{false};
    // exchange returns the old value, so of several threads arriving together just one goes on.
    if (reported.exchange(true))
        return;
    MessageSink::Show("Could not find or create the folder for your settings "
                      "($XDG_CONFIG_HOME or ~/.config): options, viewing positions and saved times "
                      "cannot be saved.");
}

fs::path SatelliteFolder()
{
    return MadeFolder(XdgBase("XDG_DATA_HOME", ".local/share"));
}

}  // namespace Folders
