/*
 * Builds the dialog's widgets and keeps them in step with rules_, which holds the form's state. A
 * user action goes to the matching rules_ method, after which Refresh copies the edited record,
 * the position list and the button states back into the widgets. Actions that the rules can refuse
 * report through Act, which first returns the focus to the field named by LastFocusId. Closing
 * runs through done(), which lets the rules finish before the caller's menu callback runs.
 */
#include "app/LocationInitDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Id = LocationDlgId;

namespace {

// Reads the bytes as UTF-8, the counterpart of toStdString in Edit, so names with non-ASCII
// letters convert both ways.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Writes only a text that differs. Refresh runs after each keystroke, and setText moves the cursor
// to the end, so an unconditional write would disturb typing in the middle of a field.
void SetText(QLineEdit* edit, const std::string& text)
{
    if (edit->text() != Q(text))
        edit->setText(Q(text));
}

}  // namespace

CLocationInitDlg::CLocationInitDlg(CStoredPositions& positions, std::function<void()> rebuildPositionMenu,
                                   QWidget* parent)
    : QDialog(parent), rules_(positions), rebuildPositionMenu_(std::move(rebuildPositionMenu))
{
    fields_ = new CDialogFields(this, [this](int id) {
        // Act gives the focus back to LastFocusId, so this comparison also keeps a refused change
        // from starting another check.
        if (rules_.LastFocusId() != id) Act(rules_.ValidateOnFocusChange(id));
    });
    setWindowTitle("Add/Delete/Modify Viewing Positions");
    setObjectName("Dialog132");

    positions_ = new QListWidget;
    fields_->Watch(positions_, Id::kPositions);
    connect(positions_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports row -1 when the list has no current item; that is no position index.
        if (row < 0)
            return;
        rules_.OnPositionSelected(row);
        Refresh();
    });

    name_ = Edit(Id::kName);
    latitude_ = Edit(Id::kLatitude);
    longitude_ = Edit(Id::kLongitude);

    zones_ = new QComboBox;
    const TimeZoneTable& table = g_shared.timeZones;
    // Rows are added in table order, so a combo index is also a time zone row. Refresh and
    // OnZoneSelected use the number without conversion.
    for (int row = 0; row < table.count; ++row)
        zones_->addItem(Q(table.rows[row].label));
    fields_->Watch(zones_, Id::kZone);
    // activated comes only from the user's choice, not from the setCurrentIndex call in Refresh.
    connect(zones_, &QComboBox::activated, this, [this](int row) { Act(rules_.OnZoneSelected(row)); });

    daylightSaving_ = new QCheckBox(" DAYLIGHT SAVING TIME?   (Adds 1 hour to GMT offset)");
    fields_->Add(daylightSaving_, Id::kDaylightSaving);
    // clicked, unlike toggled, is not emitted by setChecked, so Refresh can set both check boxes
    // without calling the rules again.
    connect(daylightSaving_, &QCheckBox::clicked, this, [this](bool on) { Act(rules_.OnDaylightSaving(on)); });
    preserveZone_ = new QCheckBox("PRESERVE CURRENT TIMEZONE when selecting this position.");
    fields_->Add(preserveZone_, Id::kPreserveZone);
    connect(preserveZone_, &QCheckBox::clicked, this, [this](bool on) { Act(rules_.OnPreserveZone(on)); });

    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(text);
        // Without this, Enter in a text field could press one of the buttons, because QDialog
        // makes its push buttons auto-default.
        b->setAutoDefault(false);
        b->setEnabled(false);
        fields_->Add(b, id);
        return b;
    };
    connect(button(Id::kSave, "SAVE"), &QPushButton::clicked, this, [this] { Act(rules_.OnSave()); });
    connect(button(Id::kDelete, "DELETE Position"), &QPushButton::clicked, this, [this] {
        rules_.OnDelete();
        Refresh();
    });
    connect(button(Id::kCancelUnsaved, "CANCEL Unsaved"), &QPushButton::clicked, this, [this] {
        rules_.OnCancelUnsaved();
        Refresh();
    });
    connect(button(Id::kSetView, "SET View to This Position"), &QPushButton::clicked, this, [this] {
        const bool ok = rules_.OnSetView();
        // The redraw is requested only when the rules accepted the position; a refusal leaves the
        // flag as it was.
        if (ok)
            g_shared.redrawNeeded = true;
        Act(ok);
    });
    auto* close = button(Id::kClose, "CLOSE");
    close->setEnabled(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* data = new QGroupBox("Position Data");
    auto* grid = new QGridLayout(data);
    grid->addWidget(new QLabel("NAME   "), 0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel("(e.g. My House)          "), 0, 2);
    grid->addWidget(new QLabel("LATITUDE"), 1, 0);
    grid->addWidget(latitude_, 1, 1);
    grid->addWidget(new QLabel("(e.g. 39:13:48;  39.24;  39.24 N)"), 1, 2);
    grid->addWidget(new QLabel("LONGITUDE"), 2, 0);
    grid->addWidget(longitude_, 2, 1);
    grid->addWidget(new QLabel("(e.g. -20:28:03,  20:28:03 W;   20.468 W)"), 2, 2);
    grid->addWidget(new QLabel("TIMEZONE"), 3, 0);
    grid->addWidget(zones_, 3, 1, 1, 2);
    grid->addWidget(daylightSaving_, 4, 1, 1, 2);
    grid->addWidget(preserveZone_, 5, 1, 1, 2);
    grid->addWidget(new QLabel("Simulation time will continue to be displayed in the previously selected timezone."),
                    6, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    for (int id : {Id::kSave, Id::kDelete, Id::kCancelUnsaved, Id::kSetView, Id::kClose})
        buttons->addWidget(fields_->Control(id));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select Saved Viewing Position"));
    layout->addWidget(positions_);
    layout->addWidget(data);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel("Note: Only SAVED positions may be used to set the current view position."));

    // The rules must load their state before Refresh reads it. The focus goes to CLOSE last,
    // matching the initial value of lastFocusId_.
    rules_.OnInitDialog();
    Refresh();
    close->setFocus();
}

QLineEdit* CLocationInitDlg::Edit(int id)
{
    auto* edit = new QLineEdit;
    fields_->Watch(edit, id);
    // textEdited reports typing but not setText, so the texts written by Refresh do not come back
    // as edits.
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        rules_.OnTextEdited(id, text.toStdString());
        Refresh();
    });
    return edit;
}

QWidget* CLocationInitDlg::Control(int id) const
{
    return fields_->Control(id);
}

// Refreshes after a refusal too: a clicked check box has already changed its own mark, and Refresh
// puts back the value that the rules hold.
void CLocationInitDlg::Act(bool done)
{
    if (!done) {
        if (QWidget* field = Control(rules_.LastFocusId()))
            field->setFocus();
    }
    Refresh();
}

void CLocationInitDlg::Refresh()
{
    const CLocationRecord& r = rules_.EditedRecord();
    const LocationDlgButtons& b = rules_.Buttons();
    {
        // clear and setCurrentRow would otherwise emit currentRowChanged, which selects a position
        // and calls Refresh again from inside itself.
        const QSignalBlocker blockList(positions_);
        const std::vector<std::string> names = rules_.PositionNames();
        // The counts are compared first, so the loop cannot index past names. An unchanged list
        // keeps its items instead of being rebuilt at each keystroke.
        bool same = positions_->count() == static_cast<int>(names.size());
        for (int i = 0; same && i < positions_->count(); ++i)
            same = positions_->item(i)->text() == Q(names[static_cast<std::size_t>(i)]);
        if (!same) {
            positions_->clear();
            for (const std::string& name : names)
                positions_->addItem(Q(name));
        }
        positions_->setCurrentRow(rules_.SelectedIndex());
    }
    {
        const QSignalBlocker blockZones(zones_);
        zones_->setCurrentIndex(r.timeZoneRow);
    }
    SetText(name_, r.name);
    SetText(latitude_, r.latitudeText);
    SetText(longitude_, r.longitudeText);
    daylightSaving_->setChecked(r.daylightSaving);
    preserveZone_->setChecked(r.keepTimeZone);

    positions_->setEnabled(b.positionsList);
    fields_->Control(Id::kClose)->setEnabled(b.close);
    fields_->Control(Id::kSave)->setEnabled(b.save);
    fields_->Control(Id::kCancelUnsaved)->setEnabled(b.cancelUnsaved);
    fields_->Control(Id::kSetView)->setEnabled(b.setView);
    fields_->Control(Id::kDelete)->setEnabled(b.deletePosition);
}

void CLocationInitDlg::done(int result)
{
    // CLOSE, Escape and the window's close button all end here.
    if (!closing_) {
        // Set before the calls below, so a second done() skips them and the menu callback runs
        // once.
        closing_ = true;
        fields_->Stop();
        rules_.OnClose();
        if (rebuildPositionMenu_)
            rebuildPositionMenu_();
    }
    QDialog::done(result);
}
