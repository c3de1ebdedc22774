/*
 * Builds the dialog for saved times and connects its widgets to rules_, which holds the edited
 * record and decides what is allowed. A user action goes to a method of rules_, and Refresh then
 * copies the resulting record, selection and button states back into the widgets. The widgets are
 * therefore just a view, and a change made in them alone is overwritten at the next Refresh.
 * Control ids from TimeDlgId link the widgets, fields_ and the rules.
 */
#include "app/TimeDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Id = TimeDlgId;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Refresh runs after each keystroke, and setText moves the cursor to the end. Skipping equal text
// lets the user go on typing in the middle of a field.
void SetText(QLineEdit* edit, const std::string& text)
{
    if (edit->text() != Q(text))
        edit->setText(Q(text));
}

// Rebuilds the list just when an entry differs, since clear also drops the current selection. The
// counts are compared first, so the index into items stays in range.
void FillCombo(QComboBox* combo, const std::vector<std::string>& items)
{
    bool same = combo->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < combo->count(); ++i)
        same = combo->itemText(i) == Q(items[static_cast<std::size_t>(i)]);
    if (same)
        return;
    combo->clear();
    for (const std::string& item : items)
        combo->addItem(Q(item));
}

}  // namespace

CTimeDlg::CTimeDlg(CSavedTimes& times, std::function<void()> rebuildTimeMenu, QWidget* parent)
    : QDialog(parent), rules_(times), rebuildTimeMenu_(std::move(rebuildTimeMenu))
{
    // Has to exist before any widget is made, because Edit and Button register their widgets with
    // it.
    fields_ = new CDialogFields(this, [this](int id) {
        // Act may itself move the focus to FocusField. A report for that same field is ignored, so
        // returning the focus does not start another check.
        if (rules_.FocusField() != id) Act(rules_.ValidateFocusChange(id));
    });
    setWindowTitle("Add, Delete and Modify Saved Viewing Times");
    setObjectName("Dialog143");

    savedTimes_ = new QComboBox;
    fields_->Watch(savedTimes_, Id::kSavedTimes);
    // activated is sent for the user's choice and not for setCurrentIndex, so Refresh does not
    // trigger it. The clicked signals below behave the same way with setChecked.
    connect(savedTimes_, &QComboBox::activated, this, [this](int index) {
        rules_.OnSavedTimeSelected(index);
        Refresh();
    });

    name_ = Edit(Id::kName);
    date_ = Edit(Id::kDate);
    time_ = Edit(Id::kTime);
    julianDay_ = Edit(Id::kJulianDay);
    time12_ = new QLabel("00:00:00 PM");
    fields_->Add(time12_, Id::kTime12);

    byDate_ = new QRadioButton;
    byJulianDay_ = new QRadioButton;
    for (auto [radio, id, byDate] : {std::tuple{byDate_, Id::kByDate, true}, std::tuple{byJulianDay_, Id::kByJulianDay, false}}) {
        // With auto-exclusion on, Qt would not let Refresh uncheck the button that is checked.
        radio->setAutoExclusive(false);  // the rules decide which one is checked
        fields_->Add(radio, id);
        // byDate is a structured binding; the copy made in the capture gives the lambda a variable
        // of its own.
        connect(radio, &QRadioButton::clicked, this, [this, byDate = byDate] { Act(rules_.OnEntryMode(byDate)); });
    }

    zones_ = new QComboBox;
    const TimeZoneTable& table = g_shared.timeZones;
    // Entries are added in table order, so the combo index equals the time-zone row.
    // OnZoneSelected and Refresh both rely on this, and an extra or sorted entry would break it.
    for (int row = 0; row < table.count; ++row)
        zones_->addItem(Q(table.rows[row].label));
    fields_->Watch(zones_, Id::kZone);
    connect(zones_, &QComboBox::activated, this, [this](int row) { Act(rules_.OnZoneSelected(row)); });

    daylightSaving_ = new QCheckBox("Daylight Savings Time? (Adds 1 hour)");
    fields_->Add(daylightSaving_, Id::kDaylightSaving);
    connect(daylightSaving_, &QCheckBox::clicked, this, [this](bool on) { Act(rules_.OnDaylightSaving(on)); });
    preserveZone_ = new QCheckBox("PRESERVE CURRENT TIMEZONE when setting this time.");
    fields_->Add(preserveZone_, Id::kPreserveZone);
    connect(preserveZone_, &QCheckBox::clicked, this, [this](bool on) { Act(rules_.OnPreserveZone(on)); });

    auto* setView = Button(Id::kSetViewTime, "SET View Time");
    connect(setView, &QPushButton::clicked, this, [this] {
        // A redraw is requested just when the rules accepted the time; otherwise Act puts the
        // focus on the field in question.
        const bool ok = rules_.OnSetViewTime();
        if (ok)
            g_shared.redrawNeeded = true;
        Act(ok);
    });
    connect(Button(Id::kDelete, "DELETE Record"), &QPushButton::clicked, this, [this] {
        rules_.OnDelete();
        Refresh();
    });
    connect(Button(Id::kCancelUnsaved, "CANCEL Unsaved"), &QPushButton::clicked, this, [this] {
        rules_.OnCancelUnsaved();
        Refresh();
    });
    connect(Button(Id::kSave, "SAVE"), &QPushButton::clicked, this, [this] { Act(rules_.OnSave()); });
    connect(Button(Id::kClose, "CLOSE"), &QPushButton::clicked, this, &QDialog::accept);

    auto* description = new QGroupBox("Time Description");
    auto* grid = new QGridLayout(description);
    grid->addWidget(new QLabel("NAME   (e.g. Next Lunar Eclipse)"), 0, 1, 1, 3);
    grid->addWidget(name_, 1, 1, 1, 3);
    grid->addWidget(byDate_, 2, 0, 2, 1);
    grid->addWidget(new QLabel("Calendar Date: (e.g. 01/28/1970)"), 2, 1);
    grid->addWidget(new QLabel("Time: of Day  (24 hr  hh:mm:ss)"), 2, 2);
    grid->addWidget(new QLabel("(12 hr)"), 2, 3);
    grid->addWidget(date_, 3, 1);
    grid->addWidget(time_, 3, 2);
    grid->addWidget(time12_, 3, 3);
    grid->addWidget(new QLabel("------------------------------------ OR -------------------------------------"),
                    4, 1, 1, 3, Qt::AlignHCenter);
    grid->addWidget(byJulianDay_, 5, 0, 2, 1);
    grid->addWidget(new QLabel("Julian Day (e.g. 2456816.35)"), 5, 1);
    grid->addWidget(julianDay_, 6, 1);
    grid->addWidget(new QLabel("Time Zone"), 7, 1);
    grid->addWidget(zones_, 8, 1, 1, 3);
    grid->addWidget(daylightSaving_, 9, 1, 1, 3);
    grid->addWidget(preserveZone_, 10, 1, 1, 3);
    auto* note = new QLabel("Simulation time will be set to the correct Universal Time, but time will continue to "
                            "be displayed in the previously selected timezone.");
    note->setWordWrap(true);
    grid->addWidget(note, 11, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    // Fetches the buttons by id, so all five must have been created above. The order of ids is
    // their order on screen.
    for (int id : {Id::kSetViewTime, Id::kDelete, Id::kCancelUnsaved, Id::kSave, Id::kClose})
        buttons->addWidget(fields_->Control(id));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Select Saved Simulation Time"));
    layout->addWidget(savedTimes_);
    layout->addWidget(description);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel("Note: Unsaved times may be used to set the current simulation time."));

    // Runs after all widgets exist, because the Refresh that follows writes to nearly all of them.
    rules_.OnInitDialog();
    Refresh();
    fields_->Control(Id::kClose)->setFocus();
}

QLineEdit* CTimeDlg::Edit(int id)
{
    auto* edit = new QLineEdit;
    fields_->Watch(edit, id);
    // textEdited reports typing but not setText, so the texts written by Refresh do not come back
    // as user input.
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) {
        rules_.OnTextEdited(id, text.toStdString());
        Refresh();
    });
    return edit;
}

QPushButton* CTimeDlg::Button(int id, const char* text)
{
    auto* button = new QPushButton(text);
    // In a dialog, push buttons are auto-default and Enter in a text field could press one.
    // Turning this off keeps Enter from saving or deleting.
    button->setAutoDefault(false);
    fields_->Add(button, id);
    return button;
}

QWidget* CTimeDlg::Control(int id) const
{
    return fields_->Control(id);
}

// Takes the result of a rules call. On false the focus goes to the field the rules name, if it has
// a widget; the refresh follows either way, since the rules may have changed the record or the
// buttons.
void CTimeDlg::Act(bool done)
{
    if (!done) {
        if (QWidget* field = Control(rules_.FocusField()))
            field->setFocus();
    }
    Refresh();
}

void CTimeDlg::Refresh()
{
    const CTimeRecord& r = rules_.EditRecord();
    const TimeDlgButtons& b = rules_.Buttons();
    {
        // Filling and selecting would send index-change signals; the blocker silences them until
        // the end of this block.
        const QSignalBlocker blockList(savedTimes_);
        FillCombo(savedTimes_, rules_.SavedTimeNames());
        // Set after FillCombo, because a rebuilt list has lost its selection.
        savedTimes_->setCurrentIndex(rules_.SelectedIndex());
    }
    {
        const QSignalBlocker blockZones(zones_);
        zones_->setCurrentIndex(r.timeZoneRow);
    }
    SetText(name_, r.name);
    SetText(date_, r.dateText);
    SetText(time_, r.timeText);
    SetText(julianDay_, r.julianDayText);
    time12_->setText(Q(rules_.Time12Text()));
    daylightSaving_->setChecked(r.daylightSaving);
    preserveZone_->setChecked(r.keepTimeZone);
    // Both buttons come from one value, so exactly one is checked, even after a click on the one
    // already chosen.
    byDate_->setChecked(rules_.EntryByDate());
    byJulianDay_->setChecked(!rules_.EntryByDate());

    savedTimes_->setEnabled(b.savedTimesList);
    fields_->Control(Id::kClose)->setEnabled(b.close);
    fields_->Control(Id::kSave)->setEnabled(b.save);
    fields_->Control(Id::kCancelUnsaved)->setEnabled(b.cancelUnsaved);
    fields_->Control(Id::kSetViewTime)->setEnabled(b.setViewTime);
    fields_->Control(Id::kDelete)->setEnabled(b.deleteRecord);
    date_->setEnabled(b.dateAndTime);
    time_->setEnabled(b.dateAndTime);
    julianDay_->setEnabled(b.julianDay);
}

// The closing_ flag makes the clean-up run once even if done is called again. fields_ is stopped
// first, so focus changes during closing should not reach the rules. The menu is rebuilt for any
// result code, because edits are kept however the dialog is closed.
void CTimeDlg::done(int result)
{
    // CLOSE, Escape and the window's close button all end here.
    if (!closing_) {
        closing_ = true;
        fields_->Stop();
        // The callback may be empty, and calling an empty std::function would throw.
        if (rebuildTimeMenu_)
            rebuildTimeMenu_();
    }
    QDialog::done(result);
}
