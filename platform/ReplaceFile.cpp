#include "platform/ReplaceFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A name that sorts beside the file and that no reader of the folder takes for one of
// its files; the file name part is shortened so the whole stays a valid name.
fs::path TemporaryName(const fs::path& target, unsigned suffix)
{
    std::string stem = target.filename().string();
    constexpr std::size_t kLongestStem = 200;
    if (stem.size() > kLongestStem)
        stem.resize(kLongestStem);
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%08x.tmp", suffix);
    return target.parent_path() / ("." + stem + tail);
}

// Whether name is one that TemporaryName makes: ".", the file's name, ".", eight hex
// digits, ".tmp".
bool IsTemporaryName(const std::string& name)
{
    constexpr std::size_t kTail = 13;  // ".%08x.tmp"
    if (name.size() < 1 + 1 + kTail || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0)
        return false;
    const std::size_t dot = name.size() - kTail;
    if (name[dot] != '.')
        return false;
    for (std::size_t k = dot + 1; k < dot + 9; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(name[k])))
            return false;
    return true;
}

// Makes the rename itself durable: the folder's entry is flushed too. Some file systems
// refuse fsync on a folder; the file is in place all the same.
void SyncFolder(const fs::path& folder)
{
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    (void)::fsync(dir);
    ::close(dir);
}

}  // namespace

CReplacingFile::CReplacingFile(fs::path target) : target_(std::move(target)) {}

CReplacingFile::~CReplacingFile()
{
    Discard();
}

bool CReplacingFile::Open()
{
    Discard();
    failed_ = false;
    std::random_device random;
    std::minstd_rand names(random());
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path candidate = TemporaryName(target_, static_cast<unsigned>(names()));
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        fd_ = fd;
        temporary_ = candidate;
        // The file keeps the permissions it had; a new one gets the usual ones.
        struct stat existing {};
        if (::stat(target_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
            (void)::fchmod(fd_, existing.st_mode & 07777);
        return true;
    }
    return false;
}

bool CReplacingFile::Write(std::string_view bytes)
{
    if (fd_ < 0 || failed_)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool CReplacingFile::Commit()
{
    if (fd_ < 0)
        return false;
    // A full disk may only show when the data is flushed, so the file is replaced only
    // once the flush succeeded.
    bool ok = !failed_ && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok) {
        std::error_code ec;
        fs::rename(temporary_, target_, ec);
        ok = !ec;
    }
    if (!ok) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
        return false;
    }
    temporary_.clear();
    SyncFolder(target_.parent_path());
    return true;
}

void CReplacingFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        std::error_code ignored;
        fs::remove(temporary_, ignored);
        temporary_.clear();
    }
}

ReplaceOutcome ReplaceFileContents(const fs::path& path, std::string_view bytes)
{
    CReplacingFile file(path);
    if (!file.Open())
        return ReplaceOutcome::NotCreated;
    if (!file.Write(bytes) || !file.Commit())
        return ReplaceOutcome::NotWritten;
    return ReplaceOutcome::Replaced;
}

bool CopyFileReplacing(const fs::path& from, const fs::path& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    CReplacingFile file(to);
    if (!file.Open())
        return false;
    char buffer[1 << 16];
    while (in) {
        in.read(buffer, sizeof buffer);
        if (in.gcount() > 0 && !file.Write(std::string_view(buffer, static_cast<std::size_t>(in.gcount()))))
            return false;
    }
    return in.eof() && file.Commit();
}

int RemoveStaleTemporaries(const fs::path& folder, std::chrono::seconds minimumAge)
{
    if (folder.empty())
        return 0;
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    if (ec)
        return 0;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::directory_entry& entry : entries) {
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || !IsTemporaryName(entry.path().filename().string()))
            continue;
        const auto changed = entry.last_write_time(entryError);
        if (entryError || now - changed < minimumAge)
            continue;
        if (fs::remove(entry.path(), entryError))
            ++removed;
    }
    return removed;
}
