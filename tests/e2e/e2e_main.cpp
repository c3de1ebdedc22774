// test_e2e is both the tests and the program they drive: "--drive SCRIPT REPORT" runs the
// program under a script (see ProgramDriver.h); anything else runs the tests, which read
// the program's files back with its own readers.
#include "ProgramDriver.h"

#include "app/ProcessObjects.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc >= 4 && std::strcmp(argv[1], "--drive") == 0) {
        const std::string script = argv[2];
        const std::string report = argv[3];
        int programArgc = 1;
        return RunDrivenProgram(programArgc, argv, script, report);
    }
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ProcessObjects processObjects;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
