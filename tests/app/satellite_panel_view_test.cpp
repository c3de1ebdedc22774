// The selected-satellite panel's button clicked in the window: the options window it
// opens must get the mouse, so the view has let go of it before the window opens.

#include "satellites/SatelliteFixtures.h"
#include "solar/BodiesModel.h"
#include "support/ViewFixture.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

struct GrabSeeingDialogs : AnswerDialogs {
    // Starts as a non-null marker that matches no real widget, so the later check for nullptr also
    // fails when the options call never happens. It is compared but not dereferenced.
    QWidget* grabberWhenOpened = reinterpret_cast<QWidget*>(1);
    bool EditDisplayOptions(int n, CSatelliteDisplaySettings& settings) override
    {
        grabberWhenOpened = QWidget::mouseGrabber();
        return AnswerDialogs::EditDisplayOptions(n, settings);
    }
};

// Uses sendEvent rather than posting, so both handlers have returned when Click does and the
// results can be checked at once. The release carries Qt::NoButton as its held buttons because
// that argument describes the state after the event.
void Click(QWidget* widget, QPoint at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

}  // namespace

using SatellitePanelInTheWindow = ViewFixture;

TEST_F(SatellitePanelInTheWindow, OptionsWindowOpensWithTheMouseFree)
{
    LoadedManager files(CrLf({kElementsHeader, ElementsRow("ISS (ZARYA)", 25544)}),
                        CrLf({kCatalogHeader, CatalogRow(25544, "Space Stations")}));
    ASSERT_TRUE(files.loaded);
    CSatelliteManager* manager = doc->bodies->earthDisplay.SatelliteManager();
    int capacity = 0;
    ASSERT_TRUE(manager->LoadSatelliteFiles(capacity, files.folder.Path()));
    GrabSeeingDialogs dialogs;
    manager->SetDialogs(&dialogs);
    manager->Initialize(&doc->bodies->renderEarthView, nullptr);

    doc->ShowEarthSurface();
    manager->ShowIss();  // only a satellite the frame draws has a panel
    // 0.01 day is 14.4 minutes, which keeps the clock close to the epoch of the satellite's
    // elements.
    g_clockState.currentTime.julianDay = manager->GetSatellite(0)->epoch + 0.01;
    g_displayState.selectedSatellite = 0;
    // The frames are drawn for the shared state they leave behind, so the pictures are thrown
    // away.
    doc->framePresenter = [](QImage) {};
    for (int frame = 0; frame < 2; ++frame) {  // the second snapshot carries the panel-shown flag
        doc->SnapshotForRender();
        doc->DrawEarthFrame(doc->framePresenter);
    }
    ASSERT_TRUE(g_renderDisplayState.satelliteDescriptionShown.Load());
    // Read after the frames, since the click is aimed at the middle of this rectangle; an empty
    // one would give no place to click.
    const PixelRect button = g_shared.satellitePanelRect.Load();
    ASSERT_FALSE(button.IsEmpty());

    Click(view, QPoint((button.left + button.right) / 2, (button.top + button.bottom) / 2));
    EXPECT_EQ(dialogs.opened, 1);
    EXPECT_EQ(dialogs.count, 1);
    EXPECT_EQ(dialogs.grabberWhenOpened, nullptr);
    // Checked again after the click, as the release must not leave the view holding the mouse
    // either.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}
