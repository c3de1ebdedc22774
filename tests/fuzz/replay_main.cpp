// Runs the fuzz target named by the first argument once over each file given after it
// (folders are walked), without libFuzzer, so that an ordinary build checks the seed
// corpora under its sanitizers. Every target is linked into this one program.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct FuzzTarget {
    const char* name;
    int (*entry)(const uint8_t* data, size_t size);
};
extern const FuzzTarget kFuzzTargets[];  // ends with a null name

// With the application never ended, the font configuration it loaded stays unfreed at exit;
// that is the system library's, not a leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

bool RunFile(int (*fuzzOne)(const uint8_t*, size_t), const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzzOne(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const FuzzTarget* target = kFuzzTargets;
    while (target->name && (argc < 2 || std::string(argv[1]) != target->name))
        ++target;
    if (!target->name) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET [FILE or FOLDER ...]; targets:");
        for (const FuzzTarget* t = kFuzzTargets; t->name; ++t)
            std::fprintf(stderr, " %s", t->name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const auto fuzzOne = target->entry;
    int runs = 0;
    bool ok = true;
    fuzzOne(nullptr, 0);  // the empty input is always worth a try
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path path(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(path, error)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
                if (entry.is_regular_file()) {
                    ok = RunFile(fuzzOne, entry.path()) && ok;
                    ++runs;
                }
            }
        } else {
            ok = RunFile(fuzzOne, path) && ok;
            ++runs;
        }
    }
    std::printf("%d inputs replayed\n", runs);
    return ok ? 0 : 1;
}
