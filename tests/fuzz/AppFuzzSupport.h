#pragma once

// Helpers of the targets that drive the program's own readers, writers and dialog rules:
// messages are dropped, the per-user folder lies in the scratch folder, and values that
// went through a writer's decimal format are compared within what that format keeps.

#include "fuzz/FuzzSupport.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"

#include <QApplication>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// The readers report every bad line; without a presenter the messages would queue up
// over millions of inputs.
inline void DropMessages()
{
    static const bool installed = [] {
        MessageSink::SetPresenter([](const std::string&) {});
        return true;
    }();
    (void)installed;
}

// The per-user folder of the program, made inside this process's scratch folder.
inline std::filesystem::path ScratchUserFolder()
{
    static const std::filesystem::path folder = [] {
        const auto base = ScratchFolder() / "config";
        std::filesystem::create_directories(base);
        ::setenv("XDG_CONFIG_HOME", base.c_str(), 1);
        return Folders::UserFolder();
    }();
    return folder;
}

// Fonts, images and dialogs need a Qt application; it runs on the offscreen platform and
// lives as long as the process (Qt cannot end it after main has returned).
inline void NeedApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* app = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return app;
    }();
    (void)application;
}

// libFuzzer reports an abort as a finding, with the input that caused it; the message
// names the check that failed.
inline void RequireAt(bool condition, const char* check, const char* file, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, check);
    std::abort();
}

#define FUZZ_REQUIRE(condition) ::fuzz::RequireAt((condition), #condition, __FILE__, __LINE__)

// True when reread is what a "%.<decimals>f" text of value reads back as: within half a
// unit of the last decimal written, plus the double's own rounding.
inline bool SameToDecimals(double value, double reread, int decimals)
{
    if (std::isnan(value) || std::isnan(reread))
        return std::isnan(value) && std::isnan(reread);
    if (std::isinf(value) || std::isinf(reread))
        return value == reread;
    const double halfUnit = 0.5 * std::pow(10.0, -decimals);
    return std::fabs(value - reread) <= halfUnit * (1.0 + 1e-9) + std::fabs(value) * 4e-16;
}

}  // namespace fuzz

#ifndef QUENLITH_FUZZ_REPLAY  // the replay program, which holds every target, has its own
// With the application never ended, the font configuration it loaded stays unfreed at exit;
// that is the system library's, not a leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
