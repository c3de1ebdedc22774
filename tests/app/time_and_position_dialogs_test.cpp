// The two dialogs as windows, headless: typing, buttons and closing, down to the files.

#include "app/LocationInitDlg.h"
#include "app/TimeDlg.h"
#include "app/TimeZones.h"
#include "platform/Folders.h"
#include "platform/MessageSink.h"
#include "support/DialogInput.h"
#include "support/TempFolder.h"

#include <QApplication>

#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::StartsWith;

namespace {

// Runs the real dialogs against the program's own data folder, with a temporary home for what they
// write. The clock, view and zone table are globals that outlive a test, so they are set up anew
// each time.
class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_clockState = ClockState{};
        g_viewState = ViewState{};
        // Has to come before a test calls Load or opens a dialog, since records refer to zones by
        // row in this table.
        FillTimeZoneTable(g_shared.timeZones);
    }

    // Folders::UserFolder() points into this folder while it exists, as the first test checks, so
    // saving leaves the real per-user files alone.
    TempFolder home{true};
    MessageSink::Capture messages;
};

TEST_F(DialogsTest, SavedTimeTypedInTheDialogIsWrittenToTimesFile)
{
    CSavedTimes times;
    times.Load(Folders::DataFolder(), Folders::UserFolder());
    // The data folder may bring records of its own, so the tests compare with this count and not
    // with a fixed number.
    const int before = times.TimeCount();
    int menuBuilds = 0;
    {
        CTimeDlg dialog(times, [&] { ++menuBuilds; });
        dialog.show();
        EXPECT_FALSE(dialog.Control(TimeDlgId::kSave)->isEnabled());
        TypeInto(dialog.Control(TimeDlgId::kName), "First light");
        // An unsaved edit blocks CLOSE until it is saved or cancelled.
        EXPECT_FALSE(dialog.Control(TimeDlgId::kClose)->isEnabled());
        ClickButton(dialog.Control(TimeDlgId::kSave));
        EXPECT_TRUE(dialog.Control(TimeDlgId::kClose)->isEnabled());
        EXPECT_TRUE(dialog.Control(TimeDlgId::kDelete)->isEnabled());
        // The window's close button must rebuild the menu as CLOSE does.
        dialog.close();
    }
    // Counted after the dialog is destroyed, so a second rebuild from the destructor would show up
    // too.
    EXPECT_EQ(menuBuilds, 1);
    ASSERT_EQ(times.TimeCount(), before + 1);
    EXPECT_EQ(times.SavedTimesMenuItems().back().text, "First light");

    ASSERT_TRUE(times.WriteTimesFile(Folders::UserFolder()));
    EXPECT_EQ(Folders::UserFolder(), home.UserFolder());
    EXPECT_THAT(ReadFileLines(home.UserFolder() / "Times.txt"), Contains(StartsWith("First light~ ")));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DialogsTest, PositionTypedInTheDialogIsWrittenToLocationsFile)
{
    CStoredPositions positions;
    positions.Load(Folders::DataFolder(), Folders::UserFolder());
    const int before = positions.PositionCount();
    int menuBuilds = 0;
    {
        CLocationInitDlg dialog(positions, [&] { ++menuBuilds; });
        dialog.show();
        EXPECT_FALSE(dialog.Control(LocationDlgId::kSave)->isEnabled());
        TypeInto(dialog.Control(LocationDlgId::kName), "Backyard");
        ClickButton(dialog.Control(LocationDlgId::kSave));
        EXPECT_TRUE(dialog.Control(LocationDlgId::kDelete)->isEnabled());
        // Leaves by the CLOSE button, where the time test uses the window's own close; either way
        // the menu is rebuilt once.
        ClickButton(dialog.Control(LocationDlgId::kClose));
    }
    EXPECT_EQ(menuBuilds, 1);
    ASSERT_EQ(positions.PositionCount(), before + 1);
    EXPECT_EQ(positions.PositionMenuItems().back().text, "Backyard");

    ASSERT_TRUE(positions.WriteLocationsFile(Folders::UserFolder()));
    EXPECT_THAT(ReadFileLines(home.UserFolder() / "Locations_V2.txt"), Contains(StartsWith("Backyard~ ")));
    EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(DialogsTest, LeavingAnInvalidFieldSaysSoAndPutsTheFocusBack)
{
    CStoredPositions positions;
    positions.Load(Folders::DataFolder(), Folders::UserFolder());
    CLocationInitDlg dialog(positions, [] {});
    dialog.show();
    // Focus changes reach the fields only in an active window, and headless there is no window
    // manager to activate it.
    QApplication::setActiveWindow(&dialog);
    QWidget* latitude = dialog.Control(LocationDlgId::kLatitude);
    QWidget* name = dialog.Control(LocationDlgId::kName);

    latitude->setFocus();
    QApplication::processEvents();
    // A latitude of 123 is beyond the pole. It is accepted while typing and refused only when the
    // focus leaves the field.
    TypeInto(latitude, "123");
    name->setFocus();
    QApplication::processEvents();

    // Exactly one message: moving the focus back to the field must not set off a second check.
    EXPECT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), latitude);

    // Once closing, moving the focus checks nothing more.
    messages.Clear();
    // The bad latitude is still in the field here, so silence afterwards shows that closing
    // switched the checks off, not that the text became valid.
    dialog.done(0);
    latitude->setFocus();
    name->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(messages.Messages().empty());
}

}  // namespace
