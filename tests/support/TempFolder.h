#pragma once

// A fresh folder under the system's temporary folder, removed with its contents at the
// end of the test; optionally set as $XDG_CONFIG_HOME and $XDG_DATA_HOME so per-user and
// satellite files land inside it.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

class TempFolder {
public:
    explicit TempFolder(bool asConfigHome = false)
    {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("quenlith-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
        if (asConfigHome) {
            const char* old = std::getenv("XDG_CONFIG_HOME");
            hadOld_ = old != nullptr;
            if (old)
                old_ = old;
            setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
            const char* oldData = std::getenv("XDG_DATA_HOME");
            hadOldData_ = oldData != nullptr;
            if (oldData)
                oldData_ = oldData;
            setenv("XDG_DATA_HOME", path_.c_str(), 1);
            setConfig_ = true;
        }
    }
    ~TempFolder()
    {
        if (setConfig_) {
            if (hadOld_)
                setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
            if (hadOldData_)
                setenv("XDG_DATA_HOME", oldData_.c_str(), 1);
            else
                unsetenv("XDG_DATA_HOME");
        }
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The per-user folder below it, as the program builds it.
    std::filesystem::path UserFolder() const { return path_ / "Varnholt Mfg" / "VarnholtQuenlith"; }

private:
    std::filesystem::path path_;
    std::string old_;
    bool hadOld_ = false;
    std::string oldData_;
    bool hadOldData_ = false;
    bool setConfig_ = false;
};
