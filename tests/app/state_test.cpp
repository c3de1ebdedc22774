/*
 * Pins a fresh DisplayState, whose right ascension format alone starts nonzero.
 */
#include "state/State.h"

#include <gtest/gtest.h>

TEST(StateDefaults, DisplayStateStartsWithHoursForRightAscension)
{
    DisplayState d;
    EXPECT_EQ(d.distanceUnit, 0);
    EXPECT_EQ(d.otherAngleFormat, 0);
    EXPECT_EQ(d.rightAscensionFormat, 2);
}
