#pragma once

// A satellite folder of the test's own, and a hand on the satellite dialogs that the
// document's start-up shows.

#include "support/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// $XDG_DATA_HOME (and so the satellite folder) in a fresh folder for the test.
struct SatelliteHome {
    TempFolder folder;
    SatelliteHome() { setenv("XDG_DATA_HOME", folder.Path().c_str(), 1); }
    ~SatelliteHome() { unsetenv("XDG_DATA_HOME"); }
    std::filesystem::path SatelliteFolder() const { return folder.Path() / "Varnholt Mfg" / "VarnholtQuenlith"; }
};

inline void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Presses a button of a top-level dialog as soon as that dialog is on the screen.
inline void PressWhenShown(const char* dialog, const char* button)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == dialog && w->isVisible()) {
                if (auto* b = w->findChild<QPushButton*>(button)) {
                    timer->stop();
                    timer->deleteLater();
                    b->click();
                }
            }
        }
    });
    timer->start(5);
}

inline const char* kIss = "ISS (ZARYA)\r\n"
                          "1 25544U 98067A   18020.53395389  .00001952  00000-0  36713-4 0  9995\r\n"
                          "2 25544  51.6425 331.7585 0003650 284.9024 153.0627 15.54231506 96365\r\n"
                          "NOAA 19\r\n"
                          "1 33591U 09005A   18020.54434198 +.00000061 +00000-0 +58254-4 0  9990\r\n"
                          "2 33591 099.1403 003.2468 0013789 209.4513 150.5871 14.12316812463232\r\n";
