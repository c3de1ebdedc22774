// The body buttons: where the rows are drawn, and what a click on them changes.

#include "BodiesFixture.h"

#include "platform/DeviceContext.h"
#include "solar/BodyButtons.h"

namespace {

using BodyButtons = BodiesFixture;

PixelPoint Middle(const PixelRect& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace

TEST(BodyButtonCycle, OffLocatorNameOff)
{
    bool shown = false, name = false;
    const std::pair<bool, bool> expected[] = {{true, false}, {true, true}, {false, false}, {true, false}};
    for (const auto& [s, n] : expected) {
        CycleBodyDisplay(shown, name);
        EXPECT_EQ(shown, s);
        EXPECT_EQ(name, n);
    }
}

// Rows stack upward from 60 pixels above the bottom: the built-in bodies, the Moon, the
// user objects; a name button is as wide as its name.
TEST_F(BodyButtons, RowsStackUpwardWithTheirNames)
{
    MakeModel(2460680.5);
    SolarOrbitDlgData d;
    d.name = "A much longer object name";
    d.semiMajorAxis = 3.0e11;
    model->userPlanets[0].SetUserValues(d);
    model->userPlanetCount = 1;

    CDeviceContext dc(1200, 700);
    model->DrawInfoButtons(dc);
    const int n = model->planetCount;
    const int rowHeight = model->nameBoxes[0].Height();
    EXPECT_EQ(model->nameBoxes[0].top, 700 - 60);
    for (int k = 1; k <= n + 1; ++k) {
        EXPECT_EQ(model->nameBoxes[k].top, model->nameBoxes[k - 1].top - (rowHeight + 5)) << k;
        EXPECT_EQ(model->nameBoxes[k].Height(), rowHeight) << k;
    }
    EXPECT_GT(model->nameBoxes[n + 1].Width(), 2 * model->nameBoxes[1].Width());
    EXPECT_EQ(model->nameBoxes[n].left, model->infoBoxes[n].right + 11);  // the Moon's
    EXPECT_EQ(model->nameBoxes[1].left, model->infoBoxes[1].right + 5);
    // The Earth's name button is outlined in its colour: its locator is shown.
    EXPECT_EQ(dc.GetPixel(model->nameBoxes[0].left, Middle(model->nameBoxes[0]).y), RGB(40, 120, 255));
    dc.Image().save("artifacts/body_buttons.png");
}

// Three clicks on the Moon's name from the start: name shown, Moon hidden, Moon shown
// without name.
TEST_F(BodyButtons, MoonNameButtonCycles)
{
    MakeModel(2460680.5);
    CDeviceContext dc(1200, 700);
    model->DrawInfoButtons(dc);
    const PixelPoint moon = Middle(model->nameBoxes[model->planetCount]);
    ASSERT_TRUE(model->moonLocatorShown);
    ASSERT_FALSE(model->moonNameShown);
    const std::pair<bool, bool> expected[] = {{true, true}, {false, false}, {true, false}};
    for (const auto& [shown, name] : expected) {
        EXPECT_TRUE(model->HitTestBodyButtons(moon.x, moon.y));
        EXPECT_EQ(model->moonLocatorShown, shown);
        EXPECT_EQ(model->moonNameShown, name);
    }
}

// One panel at a time: a second "i" switches the panel, the same "i" closes it, the
// Moon's "i" clears every body's.
TEST_F(BodyButtons, InfoButtonsSelectOnePanel)
{
    MakeModel(2460680.5);
    CDeviceContext dc(1200, 700);
    model->DrawInfoButtons(dc);
    auto click = [&](int index) {
        const PixelPoint p = Middle(model->infoBoxes[index]);
        return model->HitTestBodyButtons(p.x, p.y);
    };
    EXPECT_TRUE(click(0));
    EXPECT_TRUE(model->planets[0].IsInfoSelected());
    EXPECT_TRUE(click(1));
    EXPECT_FALSE(model->planets[0].IsInfoSelected());
    EXPECT_TRUE(model->planets[1].IsInfoSelected());
    EXPECT_TRUE(click(2));  // the Moon
    EXPECT_TRUE(model->moonInfoSelected);
    EXPECT_FALSE(model->planets[1].IsInfoSelected());
    EXPECT_TRUE(click(0));
    EXPECT_FALSE(model->moonInfoSelected);
    EXPECT_TRUE(click(0));
    EXPECT_FALSE(model->planets[0].IsInfoSelected());

    // Outside every button, and in the views without buttons, nothing is taken.
    EXPECT_FALSE(model->HitTestBodyButtons(600, 100));
    const PixelPoint earth = Middle(model->infoBoxes[0]);
    for (int mode : {4, 5, 6}) {
        g_viewState.displayMode = mode;
        EXPECT_FALSE(model->HitTestBodyButtons(earth.x, earth.y)) << mode;
    }
    EXPECT_FALSE(model->planets[0].IsInfoSelected());
}

// Rectangles follow the click rule: the left and top edges are inside, the right and
// bottom edges outside.
TEST_F(BodyButtons, EdgesOfAButton)
{
    MakeModel(2460680.5);
    CDeviceContext dc(1200, 700);
    model->DrawInfoButtons(dc);
    const PixelRect r = model->nameBoxes[1];
    EXPECT_TRUE(model->HitTestBodyButtons(r.left, r.top));
    EXPECT_FALSE(model->HitTestBodyButtons(r.right, r.top + 1));
    EXPECT_FALSE(model->HitTestBodyButtons(r.left + 1, r.bottom));
}
