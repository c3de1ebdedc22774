// Checks the shipped AllStars.txt: it loads without a message, its figures hold
// together and a few well-known stars are where they belong.
#include "sky/StarCatalog.h"

#include "platform/Folders.h"
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>

namespace {

// The catalogue holds angles in radians; dividing by this gives degrees.
constexpr double kDeg = 3.141592653589793 / 180.0;

// Parses the star file once for the whole suite and shares the result through static members,
// because it is large and the tests mostly read it. Whatever a test changes in the catalogue is
// seen by the tests that run after it.
class ShippedStars : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        MessageSink::Capture capture;
        catalog_ = new CStarCatalog(Folders::DataFolder() / "AllStars.txt");
        // Copied to the heap because the capture ends with this function, while the messages are
        // checked later in a test.
        messages_ = new std::vector<std::string>(capture.Messages());
    }
    static void TearDownTestSuite()
    {
        delete catalog_;
        delete messages_;
    }

    // Searches from the start and returns the first star with this name and empty notes; a star
    // with notes is passed over even if its name matches. Returns nullptr if there is none, so
    // callers assert before using the result. The pointer belongs to the catalogue.
    static const CStarRecord* ByProperName(const std::string& name)
    {
        for (int i = 0; i < catalog_->GetStarCount(); ++i) {
            const CStarRecord* star = catalog_->GetStar(i);
            if (star->properName == name && star->notes.empty())
                return star;
        }
        return nullptr;
    }

    static CStarCatalog* catalog_;
    static std::vector<std::string>* messages_;
};

// Static members need a definition outside the class. They stay null until SetUpTestSuite runs.
CStarCatalog* ShippedStars::catalog_ = nullptr;
std::vector<std::string>* ShippedStars::messages_ = nullptr;

TEST_F(ShippedStars, LoadsWithoutAMessage)
{
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the messages themselves.
    EXPECT_EQ(*messages_, std::vector<std::string>{});
    EXPECT_GT(catalog_->GetStarCount(), 8000);
    EXPECT_LE(catalog_->GetStarCount(), CStarCatalog::kMaxStars);
    EXPECT_EQ(catalog_->GetConstellationCount(), 88);
    // Loads again into the shared catalogue, so later tests also depend on a second load replacing
    // the first and not adding to it.
    EXPECT_TRUE(catalog_->LoadStarFile(Folders::DataFolder() / "AllStars.txt"));
}

TEST_F(ShippedStars, TheProcessWideCatalogueHoldsTheSameFile)
{
    EXPECT_EQ(g_starCatalog.GetStarCount(), catalog_->GetStarCount());
    EXPECT_EQ(g_starCatalog.GetConstellationCount(), 88);
}

TEST_F(ShippedStars, EveryLinkResolvesWithinItsConstellation)
{
    // Stars without a link are skipped, so a file with no links at all would pass the loop. The
    // count checked at the end rules that out.
    int links = 0;
    for (int i = 0; i < catalog_->GetStarCount(); ++i) {
        const CStarRecord* star = catalog_->GetStar(i);
        if (!star->next1.empty()) {
            // Must be an ASSERT: the index goes straight into GetStar, and a negative one means
            // that the named star was not found.
            ASSERT_GE(star->next1Index, 0) << star->constellation << " " << star->bayerName << " -> " << star->next1;
            EXPECT_EQ(catalog_->GetStar(star->next1Index)->constellation, star->constellation);
            ++links;
        }
        if (!star->next2.empty()) {
            ASSERT_GE(star->next2Index, 0) << star->constellation << " " << star->bayerName << " -> " << star->next2;
            EXPECT_EQ(catalog_->GetStar(star->next2Index)->constellation, star->constellation);
            ++links;
        }
    }
    EXPECT_GT(links, 500);
}

// Compares three sets of names: the labels, the constellations that have stars, and those with a
// resolved first link. Equality works both ways, so a label without stars fails just as stars
// without a label do.
TEST_F(ShippedStars, EveryConstellationHasALabelStarsAndAFigure)
{
    std::set<std::string> labels;
    for (int i = 0; i < catalog_->GetConstellationCount(); ++i)
        EXPECT_TRUE(labels.insert(catalog_->GetConstellation(i)->name).second) << "label twice";
    std::set<std::string> withStars, withLines;
    for (int i = 0; i < catalog_->GetStarCount(); ++i) {
        const CStarRecord* star = catalog_->GetStar(i);
        EXPECT_TRUE(labels.count(star->constellation)) << "no label for \"" << star->constellation << "\"";
        withStars.insert(star->constellation);
        if (star->next1Index >= 0)
            withLines.insert(star->constellation);
    }
    EXPECT_EQ(withStars, labels);
    EXPECT_EQ(withLines, labels);
}

// Positions are in degrees and distances in light years. Tolerances are set per star because some
// distances are poorly known: Betelgeuse may lie anywhere from 438 to 658, Sirius only from 8.5 to
// 8.7.
struct SpotStar {
    const char* name;
    const char* constellation;
    double raDeg, decDeg, magnitude, magnitudeTolerance, lightYears, distanceTolerance;
};

TEST_F(ShippedStars, SpotStars)
{
    const SpotStar spots[] = {
        {"Sirius", "Canis Major", 101.2872, -16.7161, -1.46, 0.05, 8.6, 0.1},
        {"Vega", "Lyra", 279.2347, 38.7837, 0.03, 0.03, 25.0, 0.3},
        {"Polaris", "Ursa Minor", 37.9546, 89.2641, 1.98, 0.05, 433.0, 20.0},
        {"Betelgeuse", "Orion", 88.7929, 7.4071, 0.45, 0.15, 548.0, 110.0},
    };
    for (const SpotStar& spot : spots) {
        SCOPED_TRACE(spot.name);
        const CStarRecord* star = ByProperName(spot.name);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->constellation, spot.constellation);
        EXPECT_EQ(star->bayerName, "Alpha");
        EXPECT_NEAR(star->rightAscension / kDeg, spot.raDeg, 0.001);
        EXPECT_NEAR(star->declination / kDeg, spot.decDeg, 0.001);
        EXPECT_NEAR(star->visualMagnitude, spot.magnitude, spot.magnitudeTolerance);
        EXPECT_NEAR(star->distance, spot.lightYears, spot.distanceTolerance);
    }
    const CStarRecord* sirius = ByProperName("Sirius");
    ASSERT_NE(sirius, nullptr);
    EXPECT_EQ(sirius->hd, "48915");
    EXPECT_EQ(sirius->hip, "32349");
    EXPECT_EQ(sirius->stellarClass.substr(0, 1), "A");
    // fmod removes whole turns but keeps the sign, so the same direction stored as -132.77 degrees
    // would fail.
    EXPECT_NEAR(std::fmod(sirius->galacticLongitude / kDeg, 360.0), 227.23, 0.02);
    EXPECT_NEAR(sirius->galacticLatitude / kDeg, -8.89, 0.02);
}

}  // namespace

namespace {

TEST_F(ShippedStars, EveryStarBrighterThanFourthMagnitudeHasASpectralClass)
{
    int bright = 0;
    for (int i = 0; i < catalog_->GetStarCount(); ++i) {
        const CStarRecord* star = catalog_->GetStar(i);
        // Strictly brighter: smaller magnitudes are brighter, and a star of exactly 4.0 is not
        // required to have a class.
        if (star->visualMagnitude < 4.0) {
            ++bright;
            EXPECT_FALSE(star->stellarClass.empty()) << star->constellation << " " << star->bayerName;
        }
        // Luminosity classes are roman numerals: never the subclass digit of an Am star,
        // never the same class twice.
        EXPECT_NE(star->luminosityClass, "0") << star->constellation << " " << star->bayerName;
        const std::string& lum = star->luminosityClass;
        const size_t dash = lum.find('-');
        // A range such as "II-III" is split at its first dash and the halves must differ;
        // "III-III" would fail. A single class has no dash and is skipped.
        if (dash != std::string::npos) {
            EXPECT_NE(lum.substr(0, dash), lum.substr(dash + 1)) << star->constellation << " " << star->bayerName;
        }
    }
    EXPECT_GT(bright, 400);
}

TEST_F(ShippedStars, SpectralClassesOfNamedStars)
{
    // The rows include ranges ("M1-M2"), fractional subclasses ("K1.5") and neighbours across a
    // colour change: K5 is orange and M0 red, A7 white and F0 yellow-white.
    const struct {
        const char* name;
        const char* stellarClass;
        const char* luminosityClass;
        const char* colour;
    } cases[] = {
        {"Izar", "K0", "II-III", "Orange"},
        {"Aldebaran", "K5", "III", "Orange"},
        {"Mirach", "M0", "IIIa", "Red"},
        {"Regor", "WC8", "III-V", "Blue"},
        {"Sheratan", "A5", "Va", "White"},
        {"Alrescha", "A7", "IV", "White"},
        {"Deneb Algedi", "F0", "III", "Yellow-White"},
        {"Betelgeuse", "M1-M2", "Ia-Iab", "Red"},
        {"Sirius", "A1", "V", "White"},
        {"Arcturus", "K1.5", "III", "Orange"},
        {"Rigel", "B8", "Ia", "Blue-White"},
        {"Polaris", "F8", "Ib", "Yellow-White"},
        {"Antares", "M0.5", "Iab", "Red"},
    };
    for (const auto& c : cases) {
        const CStarRecord* star = ByProperName(c.name);
        ASSERT_NE(star, nullptr) << c.name;
        EXPECT_EQ(star->stellarClass, c.stellarClass) << c.name;
        EXPECT_EQ(star->luminosityClass, c.luminosityClass) << c.name;
        EXPECT_EQ(star->colour, c.colour) << c.name;
    }
}

TEST_F(ShippedStars, CentaurusJoinsAlphaAndBetaCentauri)
{
    const CStarRecord* alpha = ByProperName("Rigil Kentaurus");
    const CStarRecord* beta = ByProperName("Hadar");
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(beta, nullptr);
    // A line is stored on one of its two stars, in either link, so the caller asks in both
    // directions. Comparing pointers works because both come from the same catalogue, and the
    // index is tested before GetStar uses it.
    auto linked = [&](const CStarRecord* from, const CStarRecord* to) {
        return (from->next1Index >= 0 && catalog_->GetStar(from->next1Index) == to) ||
               (from->next2Index >= 0 && catalog_->GetStar(from->next2Index) == to);
    };
    EXPECT_TRUE(linked(alpha, beta) || linked(beta, alpha));
}

TEST_F(ShippedStars, TheSourcesPageCountsTheStarsOfTheFile)
{
    std::ifstream sources(Folders::DataFolder() / "SOURCES.md");
    ASSERT_TRUE(sources);
    const std::string text((std::istreambuf_iterator<char>(sources)), std::istreambuf_iterator<char>());
    // Stars are counted once, not their figure copies under other constellations.
    std::set<std::string> hips;
    // The set keeps one entry per hip text, so rows that share it count once.
    for (int i = 0; i < catalog_->GetStarCount(); ++i)
        hips.insert(catalog_->GetStar(i)->hip);
    std::string count = std::to_string(hips.size());
    // Matches the page's way of writing thousands: "8404" becomes "8,404". One comma is enough
    // below a million.
    if (count.size() > 3)
        count.insert(count.size() - 3, ",");
    EXPECT_NE(text.find(count + " stars"), std::string::npos) << count;
}

}  // namespace
