/*
 * Checks how text becomes numbers and numbers become text: the parsers take the longest valid
 * prefix, and the formatter writes a decimal point whatever the process locale says. Tables of
 * inputs drive the parser tests, while a scoped locale guard forces a decimal comma for the locale
 * test. The last test asks git whether compiled locales stay untracked and ignored.
 */
#include "platform/Numbers.h"

#include "support/GermanLocale.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <cmath>
#include <string>

namespace {

// Puts the process in a locale that writes a decimal comma, when the system has one.
class CommaLocale {
public:
    // A null name only queries the locale; the answer is copied because a later setlocale call may
    // overwrite that string.
    CommaLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr))
    {
        // The lambda switches the locale as it tests each name, so a successful search leaves the
        // comma in force.
        active_ = !FindGermanLocale([](const char* name) { return std::setlocale(LC_NUMERIC, name) != nullptr; })
                       .empty();
        unsetenv("LOCPATH");
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

}  // namespace

TEST(Numbers, ParseDoubleReadsTheLongestNumberPrefix)
{
    struct Case {
        const char* text;
        double value;
        std::size_t used;
    };
    // The count includes leading blanks: "  -75.25~ rest" uses two blanks and six characters, so
    // 8. Without a digit, as in "-.", nothing is used.
    const Case cases[] = {
        {"40.0000", 40.0, 7},
        {"  -75.25~ rest", -75.25, 8},
        {"2456658.50000000", 2456658.5, 16},
        {".5", 0.5, 2},
        {"-.", 0.0, 0},
        {"", 0.0, 0},
        {"abc", 0.0, 0},
        {"1.5.3", 1.5, 3},
        {"--1", 0.0, 0},
        {"3,5", 3.0, 1},
        {"1e3x", 1000.0, 3},
    };
    for (const auto& c : cases) {
        // No case expects 99, so a count left unwritten fails even where 0 is due.
        std::size_t used = 99;
        EXPECT_EQ(ParseDouble(c.text, &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
    EXPECT_TRUE(std::isinf(ParseDouble("1e999")));
    EXPECT_TRUE(std::isinf(ParseDouble("-1e999")));
}

TEST(Numbers, ParseIntStopsAtTheFirstOtherCharacter)
{
    struct Case {
        const char* text;
        int value;
    };
    // Fractions are cut, not rounded, and values beyond int clamp to its limits.
    const Case cases[] = {
        {"1", 1},          {" 42~", 42},        {"-7", -7},       {"+3", 3},
        {"2.9", 2},        {"x1", 0},           {"", 0},          {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
}

TEST(Numbers, FormatCKeepsThePointUnderACommaLocale)
{
    CommaLocale comma;
    if (!comma.Active())
        GTEST_SKIP() << "no locale with a decimal comma on this system";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5");  // the locale really is in force

    EXPECT_EQ(FormatC("%01.4f", -75.0), "-75.0000");
    EXPECT_EQ(FormatC("%01.8f", 2456658.5), "2456658.50000000");
    EXPECT_EQ(ParseDouble("12.25"), 12.25);
}

TEST(Numbers, FormatCFormats)
{
    // For integers the precision sets the minimum digits, so 1 becomes "01".
    EXPECT_EQ(FormatC("%2.2i:%2.2i:%2.2i", 1, 2, 3), "01:02:03");
    EXPECT_EQ(FormatC("%.1u", 1u), "1");
    EXPECT_EQ(FormatC("%01.3f N", 33.5), "33.500 N");
    const std::string longText(1000, 'x');
    EXPECT_EQ(FormatC("%s!", longText.c_str()), longText + "!");
}

// The compiled locales are made again by every test run that needs them: they belong to
// the build, never to the sources, and the repository neither holds nor picks them up.
TEST(Numbers, CompiledTestLocalesStayOutOfTheSources)
{
    // weakly_canonical also accepts paths whose last parts do not exist.
    const std::filesystem::path sources =
        std::filesystem::weakly_canonical(std::filesystem::path(QUENLITH_TESTS_DIR) / "..");
    EXPECT_NE(std::filesystem::weakly_canonical(TestLocalesFolder()), sources / "test_locales");

    if (std::system("git --version >/dev/null 2>&1") != 0 || !std::filesystem::exists(sources / ".git"))
        GTEST_SKIP() << "no git checkout to look at";
    const std::string quoted = "'" + sources.string() + "'";
    EXPECT_EQ(std::system(("test -z \"$(git -C " + quoted + " ls-files test_locales)\"").c_str()), 0)
        << "the repository holds compiled locales";
    // check-ignore exits with 0 when the path is ignored; the file need not exist.
    EXPECT_EQ(std::system(("git -C " + quoted + " check-ignore -q test_locales/de_DE.UTF-8/LC_NUMERIC").c_str()), 0)
        << "compiled locales in the source folder are not ignored";
}
