#pragma once

// The Help menu's documents and web pages, opened with the desktop's default viewer
// and browser.

#include <filesystem>
#include <functional>
#include <string>

// The vendor's web site; every page the program links to lies below it.
inline constexpr const char* kVendorWebBase = "https://www.varnholt-mfg.example/";

inline constexpr const char* kUserGuideFile = "Varnholt Quenlith Quick User Guide V2-6-3.pdf";
inline constexpr const char* kReleaseNotesFile = "Release Notes - Varnholt Quenlith V2-6-3.pdf";

// Opens a local file or a web address; false when the desktop could not open it.
// Tests replace it.
using DesktopOpener = std::function<bool(const std::string& target, bool isFile)>;
DesktopOpener& HelpOpener();

// Each returns true when the target was handed to the desktop; otherwise it shows the
// message of the failure (the caption goes with it) and returns false.
bool OpenUserGuide(const std::filesystem::path& dataFolder);
bool OpenReleaseNotes(const std::filesystem::path& dataFolder);
// path: "documents/privacypolicy", "documents/acknowledgements" or "home/contact".
bool OpenVendorPage(const std::string& path);
