// Shared entry of every test program: a Qt application on the offscreen platform
// (fonts, images and widgets need one) and the "C" numeric locale.
#include "app/ProcessObjects.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    // The process-wide objects, built as the program builds them.
    ProcessObjects processObjects;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
