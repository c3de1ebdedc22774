// Checks the shipped AllStars.txt: it loads without a message, its figures hold
// together and a few well-known stars are where they belong.
#include "sky/StarCatalog.h"

#include "platform/Folders.h"
#include "platform/MessageSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

class ShippedStars : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        MessageSink::Capture capture;
        catalog_ = new CStarCatalog(Folders::DataFolder() / "AllStars.txt");
        messages_ = new std::vector<std::string>(capture.Messages());
    }
    static void TearDownTestSuite()
    {
        delete catalog_;
        delete messages_;
    }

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

CStarCatalog* ShippedStars::catalog_ = nullptr;
std::vector<std::string>* ShippedStars::messages_ = nullptr;

TEST_F(ShippedStars, LoadsWithoutAMessage)
{
    EXPECT_EQ(*messages_, std::vector<std::string>{});
    EXPECT_GT(catalog_->GetStarCount(), 8000);
    EXPECT_LE(catalog_->GetStarCount(), CStarCatalog::kMaxStars);
    EXPECT_EQ(catalog_->GetConstellationCount(), 88);
    EXPECT_TRUE(catalog_->LoadStarFile(Folders::DataFolder() / "AllStars.txt"));
}

TEST_F(ShippedStars, TheProcessWideCatalogueHoldsTheSameFile)
{
    EXPECT_EQ(g_starCatalog.GetStarCount(), catalog_->GetStarCount());
    EXPECT_EQ(g_starCatalog.GetConstellationCount(), 88);
}

TEST_F(ShippedStars, EveryLinkResolvesWithinItsConstellation)
{
    int links = 0;
    for (int i = 0; i < catalog_->GetStarCount(); ++i) {
        const CStarRecord* star = catalog_->GetStar(i);
        if (!star->next1.empty()) {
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
    EXPECT_NEAR(std::fmod(sirius->galacticLongitude / kDeg, 360.0), 227.23, 0.02);
    EXPECT_NEAR(sirius->galacticLatitude / kDeg, -8.89, 0.02);
}

}  // namespace
