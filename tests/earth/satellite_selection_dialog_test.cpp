// The selection window driven through its controls: filters narrow the matching list,
// row selection chooses satellites, and the commands act on the chosen ones.

#include "earth/SatelliteSelectionDlg.h"

#include "satellites/SatelliteFixtures.h"
#include "support/DialogInput.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QLabel>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Numbers run from 101 up, the same numbers Catalog uses, so with equal counts each satellite has
// its catalogue row: a count of 12 gives SAT 101 to SAT 112 in both lists.
std::string Elements(int count)
{
    std::vector<std::string> lines{kElementsHeader};
    for (int i = 0; i < count; ++i)
        lines.push_back(ElementsRow("SAT " + std::to_string(101 + i), 101 + i));
    return CrLf(lines);
}

// Groups repeat with period four, so 12 rows hold three of each. The rows with i % 4 == 3 (104,
// 108 and 112) also get the function "Debris" and the other nine get "Comms"; the counts 9 and 3
// expected below come from this.
std::string Catalog(int count)
{
    const char* groups[] = {"Starlink", "GPS", "Weather", "Debris"};
    std::vector<std::string> lines{kCatalogHeader};
    for (int i = 0; i < count; ++i)
        lines.push_back(CatalogRow(101 + i, groups[i % 4], i % 4 == 3 ? "Debris" : "Comms"));
    return CrLf(lines);
}

// The dialog is given references to the rules and the dialog answers, so it is declared last:
// members are destroyed in reverse order and it goes first.
struct SelectionDialog : ::testing::Test {
    LoadedManager loaded{Elements(12), Catalog(12)};
    CSatelliteSelectionRules rules;
    AnswerDialogs dialogs;
    std::unique_ptr<CSatelliteSelectionDlg> dlg;

    // The filter state is sized from the manager's capacity and the satellites attached before the
    // dialog is built, because the tests expect right counts in it as soon as it is shown.
    void SetUp() override
    {
        rules.ResetFilterState(loaded.manager.GetCapacity());
        rules.AttachSatellites(&loaded.manager);
        dlg = std::make_unique<CSatelliteSelectionDlg>(rules, &dialogs);
        dlg->show();
    }

    // The cast is unchecked, so the id must belong to a QLabel.
    QString Label(int id) { return static_cast<QLabel*>(dlg->Control(id))->text(); }

    // The Rows flag widens the single index to its whole row; selectedRows() reports only rows
    // selected in full.
    void SelectRow(int row, QItemSelectionModel::SelectionFlags how)
    {
        QTableView* view = dlg->MatchingView();
        view->selectionModel()->select(view->model()->index(row, 0), how | QItemSelectionModel::Rows);
    }
};

}  // namespace

TEST_F(SelectionDialog, TreeAndTextFilterNarrowTheMatchingList)
{
    // Label 1241 holds the number of matching satellites. Label 1244 reads "1 of 1" here and "1 of
    // 0" once nothing matches.
    EXPECT_EQ(Label(1241), "12");
    EXPECT_EQ(Label(1244), "1 of 1");
    EXPECT_EQ(dlg->MatchingModel()->RowCount(), 12);
    EXPECT_EQ(dlg->MatchingModel()->headerData(10, Qt::Horizontal, Qt::DisplayRole).toString(),
              "Owner/Country of Origin");

    // Unchecking "Satellite Functions" > "Debris" in the tree drops the debris.
    const FilterCategory& functions = rules.CategoryInfo(CSatelliteSelectionRules::kFunction);
    // The value nodes of a category are numbered consecutively from firstValueNode, so the node is
    // found by its text instead of a fixed position; -1 means not found and stops the test before
    // TreeItem is asked for it.
    int debris = -1;
    for (int v = 0; v < functions.valueCount; ++v)
        if (rules.NodeText(functions.firstValueNode + v) == "Debris")
            debris = functions.firstValueNode + v;
    ASSERT_GE(debris, 0);
    dlg->TreeItem(debris)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Label(1241), "9");
    // One value unchecked among several leaves the category box mixed, which is the starting state
    // the next step needs.
    EXPECT_EQ(dlg->TreeItem(CSatelliteSelectionRules::kFunction)->checkState(0), Qt::PartiallyChecked);
    // A click on the mixed category box unchecks the whole category.
    dlg->TreeItem(CSatelliteSelectionRules::kFunction)->setCheckState(0, Qt::Checked);
    // The box was set to Checked, which is what a click makes of a mixed box, yet it reads back
    // Unchecked: the dialog itself turns it over while handling the change.
    EXPECT_EQ(dlg->TreeItem(CSatelliteSelectionRules::kFunction)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Label(1241), "0");
    EXPECT_EQ(Label(1244), "1 of 0");
    EXPECT_FALSE(dlg->Control(1213)->isEnabled());
    EXPECT_FALSE(dlg->Control(1215)->isEnabled());
    // The same call on a box that is fully unchecked does check the category, so the outcome
    // depends on the state before the click.
    dlg->TreeItem(CSatelliteSelectionRules::kFunction)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Label(1241), "12");

    // The text filter: Apply is offered only for a new text; groups without a match leave the tree.
    EXPECT_FALSE(dlg->Control(1234)->isEnabled());
    // Lower-case "gps" finds the group "GPS", so case is ignored. The matches are satellites 102,
    // 106 and 110.
    TypeInto(dlg->Control(1209), "gps");
    EXPECT_TRUE(dlg->Control(1234)->isEnabled());
    ClickButton(dlg->Control(1234));
    EXPECT_EQ(Label(1241), "3");
    EXPECT_TRUE(dlg->Control(1235)->isEnabled());
    const FilterCategory& groups = rules.CategoryInfo(CSatelliteSelectionRules::kGroup);
    // isHidden() adds 0 or 1 per group, and just the GPS group may stay visible, hence valueCount
    // - 1.
    int hidden = 0;
    for (int v = 0; v < groups.valueCount; ++v)
        hidden += dlg->TreeItem(groups.firstValueNode + v)->isHidden();
    EXPECT_EQ(hidden, groups.valueCount - 1);
    // Clearing must undo both halves of the filter: the list returns to 12 and the typed text
    // goes.
    ClickButton(dlg->Control(1235));
    EXPECT_EQ(Label(1241), "12");
    EXPECT_TRUE(static_cast<QLineEdit*>(dlg->Control(1209))->text().isEmpty());
}

TEST_F(SelectionDialog, SelectingRowsChooses)
{
    // ClearAndSelect acts like a plain click and replaces the selection; Select acts like a Ctrl
    // click and adds to it.
    SelectRow(0, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(Label(1240), "1");
    SelectRow(2, QItemSelectionModel::Select);
    EXPECT_EQ(Label(1240), "2");
    EXPECT_EQ(dlg->ChosenModel()->RowCount(), 2);
    EXPECT_FALSE(dlg->Control(3)->isEnabled());  // none of them is shown
    EXPECT_TRUE(dlg->Control(4)->isEnabled());

    // Choosing and unchoosing all reselect the matching rows to agree.
    ClickButton(dlg->Control(1214));  // CHOOSE All
    EXPECT_EQ(Label(1240), "12");
    // A plain click then leaves only the clicked row chosen.
    SelectRow(4, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(Label(1240), "1");
    // A row number is only a position in the list, so SatelliteAt turns it into the satellite
    // index that the rules work with.
    EXPECT_TRUE(rules.IsChosen(dlg->MatchingModel()->SatelliteAt(4)));
    // Everything is chosen again first, so that unchoosing has 12 rows to clear and not just one.
    ClickButton(dlg->Control(1214));
    ClickButton(dlg->Control(1210));  // UNCHOOSE All
    EXPECT_EQ(Label(1240), "0");
    EXPECT_TRUE(dlg->MatchingView()->selectionModel()->selectedRows().isEmpty());
}

TEST_F(SelectionDialog, CommandsShowAndHideTheChosen)
{
    SelectRow(1, QItemSelectionModel::ClearAndSelect);
    SelectRow(5, QItemSelectionModel::Select);
    // The satellite indexes are kept because they outlast the dialog, which is replaced further
    // down, while the manager stays the same.
    const int a = dlg->MatchingModel()->SatelliteAt(1), b = dlg->MatchingModel()->SatelliteAt(5);

    // Custom options cancelled: nothing changes, the window stays open.
    ClickButton(dlg->Control(1242));
    // The options were asked for on behalf of both chosen satellites.
    EXPECT_EQ(dialogs.count, 2);
    EXPECT_FALSE(loaded.manager.GetSatellite(a)->shown);
    EXPECT_TRUE(dlg->isVisible());

    // The answer is now OK, with the default settings changed in marker size alone, so a size of 3
    // on a satellite can only have come from this answer.
    dialogs.ok = true;
    dialogs.result = loaded.manager.GetDefaultDisplaySettings();
    dialogs.result.markerSize = 3;
    ClickButton(dlg->Control(1242));
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(loaded.manager.GetSatellite(a)->shown);
    EXPECT_EQ(loaded.manager.GetSatellite(b)->settings.markerSize, 3);
    // Row 0 was not chosen and must stay hidden. The closed dialog still exists as an object, so
    // its model can be asked.
    EXPECT_FALSE(loaded.manager.GetSatellite(dlg->MatchingModel()->SatelliteAt(0))->shown);

    // Reopened: the chosen set is still there and can be hidden.
    dlg = std::make_unique<CSatelliteSelectionDlg>(rules, &dialogs);
    dlg->show();
    // The choice is kept in the rules, not in the window, so a new dialog over the same rules
    // starts with both satellites chosen.
    EXPECT_EQ(Label(1240), "2");
    EXPECT_TRUE(dlg->Control(3)->isEnabled());
    // Column 4 tells whether a satellite is shown; row 1 is the first of the two just shown.
    EXPECT_EQ(dlg->MatchingModel()->data(dlg->MatchingModel()->index(1, 4), Qt::DisplayRole).toString(), "YES");
    ClickButton(dlg->Control(3));
    EXPECT_FALSE(loaded.manager.GetSatellite(a)->shown);
    EXPECT_FALSE(loaded.manager.GetSatellite(b)->shown);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(SelectionDialog, EnterInTheTextFilterAppliesItAndKeepsTheWindowOpen)
{
    TypeInto(dlg->Control(1209), "weather");
    // sendEvent delivers the key before it returns and does not take ownership, so an event on the
    // stack will do.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg->Control(1209), &enter);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(rules.TextFilter(), "weather");
    EXPECT_EQ(Label(1241), "3");
    // The applied text is no longer new, so Apply is off again.
    EXPECT_FALSE(dlg->Control(1234)->isEnabled());
}

// An empty list says why in its own area.
TEST_F(SelectionDialog, EmptyListsSaySo)
{
    // Counts the light pixels of the area as painted, since EmptyText() alone would be right even
    // if the message were not drawn.
    auto lightPixels = [](QWidget* area) {
        const QImage image = area->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) > 150;
        return count;
    };
    EXPECT_EQ(dlg->ChosenView()->EmptyText(),
              "No Satellites/Objects Are Chosen For Possible Display Option Changes");
    EXPECT_GT(lightPixels(dlg->ChosenView()->viewport()), 50);

    TypeInto(dlg->Control(1209), "no such satellite");
    ClickButton(dlg->Control(1234));
    ASSERT_EQ(dlg->MatchingModel()->RowCount(), 0);
    EXPECT_EQ(dlg->MatchingView()->EmptyText(), "No Satellites/Objects Match All Active Filters");
    EXPECT_GT(lightPixels(dlg->MatchingView()->viewport()), 50);
}

// Every column header and every orbit class shows whole in both lists, as the style
// draws them (it cuts a text that does not fit and ends it with "..."), in the desktop's
// font and in a larger one; the columns wide enough already keep their width.
TEST_F(SelectionDialog, HeadersAndOrbitTypesShowWhole)
{
    // The font belongs to the whole application, so the destructor of the guard below puts it back
    // however the test ends, a failed ASSERT included; later tests would otherwise run with the
    // large font.
    const QFont desktop = QApplication::font();
    struct RestoreFont {
        QFont font;
        ~RestoreFont() { QApplication::setFont(font); }
    } restore{desktop};
    QFont large = desktop;
    large.setPointSizeF(14.0);
    for (const QFont& font : {desktop, large}) {
        QApplication::setFont(font);
        // A new dialog is built for each font, so that its column widths are worked out with that
        // font.
        dlg = std::make_unique<CSatelliteSelectionDlg>(rules, &dialogs);
        dlg->show();
        ClickButton(dlg->Control(1214));  // "CHOOSE All": rows in both lists
        // Lets pending layout work finish before any section is measured.
        QApplication::processEvents();
        const std::string size = std::to_string(font.pointSizeF()) + " pt: ";
        for (CSatelliteListView* view : {dlg->ChosenView(), dlg->MatchingView()}) {
            // With no rows the orbit class loop below would pass without checking anything.
            ASSERT_GT(view->model()->rowCount(), 0);
            QHeaderView* header = view->horizontalHeader();
            for (int c = 0; c < CSatelliteSelectionRules::kColumnCount; ++c) {
                const QString text = view->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                QStyleOptionHeader option;
                option.initFrom(header);
                option.rect = QRect(0, 0, header->sectionSize(c), header->height());
                option.section = c;
                option.text = text;
                option.textAlignment = header->defaultAlignment();
                const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
                // elidedText returns the text unchanged when it fits the width, so equality means
                // nothing is cut. The label rectangle comes from the style because it can be
                // narrower than the section.
                EXPECT_EQ(option.fontMetrics.elidedText(text, Qt::ElideRight, label.width()), text)
                    << size << text.toStdString();
                // The width from the rules is a lower limit: a column may grow to fit its header
                // but not shrink.
                EXPECT_GE(header->sectionSize(c), CSatelliteSelectionRules::ColumnWidth(c)) << text.toStdString();
            }
            const int orbitType = 6;
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, orbitType);
                const QString text = index.data().toString();
                ASSERT_FALSE(text.isEmpty());
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.rect = view->visualRect(index);
                option.text = text;
                option.features = QStyleOptionViewItem::HasDisplay;
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                const QRect cell = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
                // Qt's common style insets item text by this margin on both sides, so twice the
                // margin comes off the cell width: a frame margin of 2 gives 3 per side and 6 in
                // all.
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                EXPECT_EQ(option.fontMetrics.elidedText(text, Qt::ElideRight, cell.width() - 2 * margin), text)
                    << size << text.toStdString();
            }
        }
    }
}
