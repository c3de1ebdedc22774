#pragma once

// A locale that writes a decimal comma, for tests of number formats: German, from the
// system, or compiled with localedef into test_locales in the build folder (then LOCPATH
// points there until the caller unsets it). Compiled locales are build output: they never
// go into the source tree, whatever folder the tests run from.

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The C library keeps a few bytes for every locale object it loads through LOCPATH and
// never frees them; the leak checker is told to pass over what is allocated while this
// lives.
class LocaleLoadLeaks {
public:
#if defined(__SANITIZE_ADDRESS__)
    LocaleLoadLeaks() { __lsan_disable(); }
    ~LocaleLoadLeaks() { __lsan_enable(); }
#else
    LocaleLoadLeaks() = default;
#endif
    LocaleLoadLeaks(const LocaleLoadLeaks&) = delete;
    LocaleLoadLeaks& operator=(const LocaleLoadLeaks&) = delete;
};

// Where localedef puts the compiled locales.
inline std::filesystem::path TestLocalesFolder()
{
#if defined(QUENLITH_BUILD_DIR)
    return std::filesystem::path(QUENLITH_BUILD_DIR) / "test_locales";
#else
    return std::filesystem::temp_directory_path() / "quenlith_test_locales";
#endif
}

// The first German locale name that usable accepts; empty when there is none.
inline std::string FindGermanLocale(const std::function<bool(const char*)>& usable)
{
    const auto pick = [&]() -> std::string {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (usable(name))
                return name;
        return {};
    };
    std::string name = pick();
    if (!name.empty())
        return name;
    const std::filesystem::path folder = TestLocalesFolder();
    std::filesystem::create_directories(folder);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (folder / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1)
        return {};
    setenv("LOCPATH", folder.c_str(), 1);
    return pick();
}
