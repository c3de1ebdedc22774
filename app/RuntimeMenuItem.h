#pragma once

// One item of a menu that is filled at run time from a list (eclipses, saved times,
// stored positions): the command it sends and the text it shows.

#include <string>

struct RuntimeMenuItem {
    int command = 0;
    std::string text;
};
