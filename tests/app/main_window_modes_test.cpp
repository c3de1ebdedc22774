// Drives the main window through its menus to each display mode and keeps a picture of
// each, under artifacts/main-window in the build folder, for a person to look at.

#include "app/CommandIds.h"
#include "support/ViewFixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPixmap>

using MainWindowModes = ViewFixture;

TEST_F(MainWindowModes, EveryDisplayModeFromTheMenus)
{
    const QString folder = QDir::current().absoluteFilePath("artifacts/main-window");
    ASSERT_TRUE(QDir().mkpath(folder));
    view->OnSetToRealTime();

    struct Case { int menu; int command; int mode; };
    const Case cases[] = {
        {4, Cmd::MenuFullSky, 1},     {4, Cmd::MenuSkyDome, 2},
        {5, Cmd::MenuSolarSystem, 3}, {7, Cmd::MenuMilkyWay, 4},
        {6, Cmd::MenuEarthSurface, 5}, {6, Cmd::MenuEarthGlobe, 6},
    };
    for (const auto& c : cases) {
        // Find the item in its pull-down menu, as a user would, and choose it.
        QMenu* menu = Bars().Popup(c.menu);
        ASSERT_NE(menu, nullptr);
        emit menu->aboutToShow();
        QAction* item = nullptr;
        for (QAction* a : menu->actions())
            if (a->data().toInt() == c.command)
                item = a;
        ASSERT_NE(item, nullptr) << c.command;
        if (item->isEnabled())  // the mode already shown is disabled in its menu
            item->trigger();
        EXPECT_EQ(g_viewState.displayMode, c.mode);

        // Let the document prepare the frame as the timer would.
        doc->OnTimerTick();
        QApplication::processEvents();
        const QPixmap picture = frame->grab();
        EXPECT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(folder + QString("/mode-%1.png").arg(c.mode)));
    }
}
