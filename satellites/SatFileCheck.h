#pragma once

// Whether a freshly downloaded satellite file reads as what it claims to be, before it is
// allowed to replace the file in use.

#include <filesystem>
#include <string>

enum class SatFileKind { Catalog, ElementsCsv, ElementsTle };

class ISatFileCheck {
public:
    virtual ~ISatFileCheck() = default;
    // Empty when the file reads as its kind; otherwise a short reason for the status line.
    virtual std::string Check(SatFileKind kind, const std::filesystem::path& path) const = 0;
};

// The structural check: the 8-bit text with a CSV header naming every column the loader
// requires and at least one record, or at least one complete two-line element set whose
// check digits agree.
class CSatFileFormatCheck : public ISatFileCheck {
public:
    std::string Check(SatFileKind kind, const std::filesystem::path& path) const override;
};
