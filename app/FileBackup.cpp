#include "app/FileBackup.h"

#include "platform/ReplaceFile.h"

#include <system_error>

std::filesystem::path BackupPathOf(const std::filesystem::path& file)
{
    std::filesystem::path backup = file;
    backup += ".bak";
    return backup;
}

bool KeepBackupBeforeRewrite(const std::filesystem::path& target, std::filesystem::path& unclean)
{
    if (unclean.empty())
        return true;
    std::error_code ec;
    if (!std::filesystem::equivalent(unclean, target, ec)) {
        // A different file (the data folder's copy, or the older Locations file) is never
        // overwritten; the flag stays for the file it names.
        return true;
    }
    if (!CopyFileReplacing(unclean, BackupPathOf(unclean)))
        return false;
    unclean.clear();
    return true;
}

std::string UnreadLinesNote(int lineNumber, const std::filesystem::path& file)
{
    return "\r\nLine " + std::to_string(lineNumber) +
           " and the lines after it were not read. The file will be kept as \"" +
           BackupPathOf(file).string() + "\" before it is saved again.";
}
