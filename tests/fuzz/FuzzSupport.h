#pragma once

// Small helpers shared by the fuzz targets. The readers under test take file paths,
// so each input is written to a scratch file of this process first.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

// A scratch folder of this process, made once, reused for every input and removed at exit.
// It lies in memory when it can: rewriting a file on a disk's file system flushes it on
// close, which makes each input take milliseconds.
inline const std::filesystem::path& ScratchFolder()
{
    struct Folder {
        std::filesystem::path path = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                                : std::filesystem::temp_directory_path()) /
                                     ("quenlith-fuzz-" + std::to_string(static_cast<long>(::getpid())));
        Folder() { std::filesystem::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes the bytes to <scratch>/<name> and returns its path.
inline std::filesystem::path WriteScratchFile(const std::string& name, std::string_view bytes)
{
    auto path = ScratchFolder() / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

inline std::string_view AsText(const uint8_t* data, size_t size)
{
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// Splits an input into parts at a separator line, for targets that need several texts
// (several files, or the fields of one dialog). Missing parts are empty.
class Parts {
public:
    Parts(std::string_view text, std::string_view separator = "\n--\n") : text_(text), separator_(separator) {}

    std::string_view Next()
    {
        if (done_) return {};
        const auto at = text_.find(separator_);
        if (at == std::string_view::npos) {
            done_ = true;
            return text_;
        }
        const auto part = text_.substr(0, at);
        text_.remove_prefix(at + separator_.size());
        return part;
    }

private:
    std::string_view text_;
    std::string_view separator_;
    bool done_ = false;
};

}  // namespace fuzz
