#pragma once

// Files written whole or not at all. The new content goes to a temporary file in the
// same folder, is flushed to the disk and only then renamed over the file, so a crash,
// a full disk or a failed write leaves the previous file as it was. A temporary that was
// not renamed into place is removed.

#include <chrono>
#include <filesystem>
#include <string_view>

class CReplacingFile {
public:
    explicit CReplacingFile(std::filesystem::path target);
    ~CReplacingFile();  // discards the temporary unless it was committed
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    // Creates the temporary beside the target, with the target's permissions when it
    // exists; false when the folder does not allow it.
    bool Open();
    bool IsOpen() const { return fd_ >= 0; }
    // The temporary's descriptor and path, for writers that stream into it themselves
    // and for checks of the content before it replaces anything.
    int Handle() const { return fd_; }
    const std::filesystem::path& TemporaryPath() const { return temporary_; }
    const std::filesystem::path& Target() const { return target_; }

    // Appends bytes; false (and the write is lost) when not all of them reached the file.
    bool Write(std::string_view bytes);
    // Flushes the temporary to the disk and renames it over the target. False when any
    // step failed, whatever was written before: the target is then untouched and the
    // temporary gone.
    bool Commit();
    // Removes the temporary; the target is untouched.
    void Discard();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool failed_ = false;
};

enum class ReplaceOutcome {
    Replaced,
    NotCreated,  // the temporary could not be made: nothing was written
    NotWritten,  // writing, flushing or renaming failed: the old file stays
};

// The whole new content of path at once.
ReplaceOutcome ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes);

// Copies from over to, with the same care; false when from cannot be read or to written.
bool CopyFileReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes the temporaries that writes cut off (the process killed between creating and
// renaming) left in folder: files named as this writer names them, last changed at least
// minimumAge ago. Younger ones may belong to a write that another running copy of the
// program is making. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minimumAge);
