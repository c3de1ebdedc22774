#include "platform/ProcessObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

struct Recorded {
    explicit Recorded(std::string name) : name(std::move(name)) { g_events.push_back("make " + this->name); }
    ~Recorded() { g_events.push_back("end " + name); }
    std::string name;
};

constinit ProcessObject<Recorded> g_first;
constinit ProcessObject<Recorded> g_second;
// Bound during static initialisation, before either object exists.
Recorded& g_firstRef = g_first.Object();

TEST(ProcessObject, ObjectsAreMadeWhenAskedAndEndInReverseOrder)
{
    g_events.clear();
    EXPECT_FALSE(g_first.Exists());
    g_first.Create("first");
    g_second.Create("second");
    EXPECT_TRUE(g_first.Exists());
    EXPECT_EQ(g_firstRef.name, "first");  // the early reference reaches the object

    g_second.Destroy();
    g_first.Destroy();
    g_first.Destroy();  // a second destroy does nothing
    EXPECT_FALSE(g_first.Exists());
    EXPECT_EQ(g_events, (std::vector<std::string>{"make first", "make second", "end second", "end first"}));

    // Made again, it replaces nothing that is gone.
    g_first.Create("again");
    EXPECT_EQ(g_firstRef.name, "again");
    g_first.Destroy();
}

}  // namespace
