// The stored positions, saved times and eclipse presets through the document: its
// start-up fills the menus, the menu items set the clock and the place, the dialogs
// edit the lists, and shutdown writes the files.

#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/LocationInitDlg.h"
#include "app/TimeDlg.h"
#include "platform/MessageSink.h"
#include "support/DialogInput.h"
#include "support/DocFixture.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::StartsWith;

namespace {

// Runs action on the modal dialog of type Dialog once it is open.
template <typename Dialog>
void WhenOpen(std::function<void(Dialog&)> action)
{
    // The zero timer fires only when an event loop runs, and the modal dialog's own loop is the
    // one that runs it. So call this before the statement that opens the dialog, which blocks
    // until the dialog closes. The action is moved into the closure because this function has
    // returned by then.
    QTimer::singleShot(0, [action = std::move(action)] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the dialog did not open";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();  // never leave the test waiting on a modal loop
            return;
        }
        action(*dialog);
        // The action has to close the dialog itself. If it doesn't, rejecting here ends the modal
        // loop, so the test fails instead of hanging.
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->reject();
        }
    });
}

// The texts of a menu's items after its first `skip`.
std::vector<std::string> ItemTexts(QMenu* menu, int skip)
{
    std::vector<std::string> texts;
    const auto actions = menu->actions();
    // A menu with no more than `skip` items gives an empty list.
    for (int i = skip; i < actions.size(); ++i)
        texts.push_back(actions[i]->text().toStdString());
    return texts;
}

// Drives the document through real menus in a window that is never shown. Commands are run by id,
// as a menu item would run them, and the results are read from the menus, the global state and the
// files.
class PlacesAndTimesDoc : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        bars = std::make_unique<CommandBars>(&window);
        // Comes before StartUp, which fills the menus of the bars registered here.
        doc->RegisterPlaceAndTimeCommands(*bars, nullptr, [this] { ++eclipsesChosen; });
        doc->StartUp(nullptr);
    }

    void TearDown() override
    {
        // The document goes first, since it was given a reference to the bars.
        doc.reset();
        bars.reset();
    }

    QMenu* PositionMenu() const { return bars->Popup(kPositionMenuIndex); }
    QMenu* TimeMenu() const { return bars->Popup(kTimeMenuIndex); }

    MessageSink::Capture messages;
    QMainWindow window;
    std::unique_ptr<CommandBars> bars;
    // Raised by the callback that SetUp passes at registration.
    int eclipsesChosen = 0;
};

TEST_F(PlacesAndTimesDoc, StartUpListsThePositionsTimesAndEclipses)
{
    const CStoredPositions& positions = doc->positions;
    ASSERT_GT(positions.PositionCount(), 2);
    const auto positionItems = ItemTexts(PositionMenu(), kPositionFixedItems);
    // Entry 0 is the current location and has no item, so menu item i shows position i + 1: ten
    // positions would give nine items, the first showing position 1.
    ASSERT_EQ(positionItems.size(), static_cast<std::size_t>(positions.PositionCount() - 1));
    EXPECT_EQ(positionItems[0], positions.Position(1).name);
    ASSERT_EQ(bars->Actions(Cmd::PositionFirst + 1).size(), 1u);
    EXPECT_TRUE(bars->Actions(Cmd::PositionFirst).empty());  // the current location is not listed

    const CSavedTimes& times = doc->savedTimes;
    EXPECT_EQ(ItemTexts(TimeMenu(), kTimeFixedItems).size(), static_cast<std::size_t>(times.TimeCount() - 1));
    ASSERT_EQ(bars->Actions(Cmd::SavedTimeFirst + 1).size(), 1u);
    EXPECT_EQ(bars->Actions(Cmd::SavedTimeFirst + 1)[0]->text().toStdString(), times.Time(1).name);
    // Eclipses have no reserved entry 0, so their ids start at the first preset.
    ASSERT_EQ(bars->Actions(Cmd::EclipseFirst).size(), 1u);
    EXPECT_EQ(bars->Actions(Cmd::EclipseFirst)[0]->text().toStdString(), times.Eclipse(0).name);
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PlacesAndTimesDoc, MenuItemsSetThePlaceAndTheClock)
{
    const CLocationRecord& tokyo = doc->positions.Position(doc->positions.PositionCount() - 5);
    // A command id is the first id of its range plus the index in the list, so this picks the same
    // record as the reference above.
    bars->Run(Cmd::PositionFirst + doc->positions.PositionCount() - 5);
    EXPECT_EQ(g_viewState.currentLocation.name, tokyo.name);
    EXPECT_EQ(g_clockState.currentTime.zoneShortName, tokyo.zoneShortName);
    EXPECT_TRUE(g_shared.redrawNeeded);

    const int last = doc->savedTimes.EclipseCount() - 1;
    bars->Run(Cmd::EclipseFirst + last);
    EXPECT_DOUBLE_EQ(JulianDay(), doc->savedTimes.Eclipse(last).julianDay);
    EXPECT_EQ(eclipsesChosen, 1);

    bars->Run(Cmd::SavedTimeFirst + 1);
    EXPECT_DOUBLE_EQ(JulianDay(), doc->savedTimes.Time(1).julianDay);
}

TEST_F(PlacesAndTimesDoc, SavedTimeFromTheDialogIsListedOnceAndWrittenAtShutdown)
{
    const std::size_t before = ItemTexts(TimeMenu(), kTimeFixedItems).size();
    // Queued before the command runs, because Run does not return until the dialog has closed.
    WhenOpen<CTimeDlg>([](CTimeDlg& dialog) {
        TypeInto(dialog.Control(TimeDlgId::kName), "Occultation of Regulus");
        ClickButton(dialog.Control(TimeDlgId::kSave));
        ClickButton(dialog.Control(TimeDlgId::kClose));
    });
    bars->Run(Cmd::SavedTimesDialog);
    // Closing again, this time by the window's close button, rebuilds the menu again.
    WhenOpen<CTimeDlg>([](CTimeDlg& dialog) { dialog.close(); });
    EXPECT_FALSE(doc->OpenSavedTimesDialog(nullptr));

    const auto items = ItemTexts(TimeMenu(), kTimeFixedItems);
    // One more item after two rebuilds shows that a rebuild replaces the old items and does not
    // append to them.
    ASSERT_EQ(items.size(), before + 1);
    EXPECT_EQ(std::count(items.begin(), items.end(), "Occultation of Regulus"), 1);

    doc->Shutdown();
    // Only the name and its separator are matched; the values after them are left open.
    EXPECT_THAT(ReadFileLines(home.UserFolder() / "Times.txt"), Contains(StartsWith("Occultation of Regulus~ ")));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(PlacesAndTimesDoc, PositionFromTheDialogIsListedAndWrittenAtShutdown)
{
    WhenOpen<CLocationInitDlg>([](CLocationInitDlg& dialog) {
        TypeInto(dialog.Control(LocationDlgId::kName), "Dark-sky site");
        ClickButton(dialog.Control(LocationDlgId::kSave));
        ClickButton(dialog.Control(LocationDlgId::kClose));
    });
    bars->Run(Cmd::PositionsDialog);
    // A newly saved position goes to the end of the list, hence the last item.
    EXPECT_EQ(ItemTexts(PositionMenu(), kPositionFixedItems).back(), "Dark-sky site");

    doc->Shutdown();
    EXPECT_THAT(ReadFileLines(home.UserFolder() / "Locations_V2.txt"), Contains(StartsWith("Dark-sky site~ ")));

    // The next run starts from the user's own file.
    doc.reset();
    // Constructing the document is enough to load the positions, as StartUp is not called here.
    // The first document is destroyed beforehand, so the two never exist together.
    CKestrineDoc next;
    EXPECT_EQ(next.positions.Position(next.positions.PositionCount() - 1).name, "Dark-sky site");
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
