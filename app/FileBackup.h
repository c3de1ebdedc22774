#pragma once

// A per-user file whose reading stopped at a bad line still holds the lines after it.
// Before such a file is written again it is kept beside itself as "<name>.bak", so
// nothing the user had is lost.

#include <filesystem>
#include <string>

std::filesystem::path BackupPathOf(const std::filesystem::path& file);

// Copies unclean to its backup when it is the file about to be written (target), and
// then forgets it, so a second write keeps the backup of the original. True when target
// may be written: nothing needed keeping, or the copy succeeded.
bool KeepBackupBeforeRewrite(const std::filesystem::path& target, std::filesystem::path& unclean);

// The sentence added to a reader's message when a bad line stopped the reading of a
// file that the program will write again.
std::string UnreadLinesNote(int lineNumber, const std::filesystem::path& file);
