/*
 * Runs two modal dialogs as thin windows over rules objects: the widgets show what the rules say,
 * and the edited values live in the rules. The owner hands in the starting values and then shows
 * the dialog, and the show event copies the rules' state into the widgets. In the options dialog a
 * click goes to the rules, their answer is put back on the widget, and dependent controls are
 * enabled or greyed again. In the status dialog every button ends through one function that
 * records the result before closing.
 */
#include "earth/SatelliteOptionsDialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Id = SatelliteOptionsId;

namespace {

// The rules count 1 as checked and 2 as indeterminate, while Qt numbers these two the other way
// round, so a plain cast would swap them.
Qt::CheckState ToQt(int state)
{
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

int FromQt(Qt::CheckState state)
{
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

}  // namespace

CTriStateBox::CTriStateBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    setTristate(true);
}

// Qt calls this on a click, before it emits clicked, so the handlers already see the new state.
// The stock order would go from unchecked to indeterminate first.
void CTriStateBox::nextCheckState()
{
    switch (checkState()) {
    case Qt::Unchecked: setCheckState(Qt::Checked); break;
    case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
    default: setCheckState(Qt::Unchecked); break;
    }
}

CSatelliteDisplayOptionsDlg::CSatelliteDisplayOptionsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Satellite Display Options");
    setObjectName("Dialog171");

    title_ = new QLabel;
    title_->setAlignment(Qt::AlignCenter);
    controls_[Id::kTitle] = title_;

    auto box = [this](int id, const char* text) {
        auto* b = new CTriStateBox(text);
        controls_[id] = b;
        // The box has already stepped on, and the rules may turn the new state down: for one
        // satellite "keep" comes back as off. Writing the answer back does not emit clicked, so
        // the handler does not call itself.
        connect(b, &QCheckBox::clicked, this, [this, b, id] {
            const int state = rules_.OnCheckClicked(id, FromQt(b->checkState()));
            b->setCheckState(ToQt(state));
            ApplyEnabling();
        });
        return b;
    };
    auto setColor = [this](int id, bool marker) {
        auto* b = new QCheckBox("Set Color");
        controls_[id] = b;
        connect(b, &QCheckBox::clicked, this, [this, b, marker](bool checked) {
            // The colour comes from the button's property, not from the settings, because
            // unchecking may have cleared the stored colour. Checking again thus brings back the
            // colour the button still shows.
            const QColor c = Control(marker ? Id::kMarkerColor : Id::kTrackColor)->property("color").value<QColor>();
            rules_.OnSetColorClicked(marker, checked, c.red(), c.green(), c.blue());
            b->setChecked(checked);
            ApplyEnabling();
        });
        return b;
    };
    auto colorButton = [this](int id, bool marker) {
        auto* b = new QPushButton;
        // Push buttons in a dialog are auto-default, so one with the focus would take Enter away
        // from the Cancel button.
        b->setAutoDefault(false);
        b->setFixedWidth(60);
        controls_[id] = b;
        connect(b, &QPushButton::clicked, this, [this, marker] { ChooseColor(marker); });
        return b;
    };

    markerSize_ = new QComboBox;
    controls_[Id::kMarkerSize] = markerSize_;
    // The activated signal comes from the user's choice, not from setCurrentIndex, so filling the
    // list does not write to the rules.
    connect(markerSize_, &QComboBox::activated, this, [this](int s) {
        rules_.OnMarkerSizeSelected(s);
        ApplyEnabling();
    });
    orbits_ = new QComboBox;
    controls_[Id::kOrbits] = orbits_;
    connect(orbits_, &QComboBox::activated, this, [this](int s) {
        rules_.OnOrbitsSelected(s);
        ApplyEnabling();
    });
    margin_ = new QLineEdit;
    margin_->setMaxLength(11);
    margin_->setFixedWidth(50);
    controls_[Id::kMargin] = margin_;
    // Unlike the other signals used here, textChanged also fires when code sets the text.
    // InitControls relies on that for the starting margin and clears filling_ before setting it.
    connect(margin_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (filling_)
            return;
        if (const auto replaced = rules_.OnMarginText(text.toStdString())) {
            // Keeps the replacement from coming back as another edit. Typing 95 stores 89 and puts
            // "89" in the field.
            const QSignalBlocker block(margin_);
            margin_->setText(QString::fromStdString(*replaced));
        }
    });

    // The widgets are made without a parent; adding them to layouts hands them to the group boxes
    // and finally to the dialog, which deletes them. The box, setColor and colorButton calls below
    // also register their ids, and InitControls uses those entries without a null check.
    auto* objects = new QGroupBox("OBJECT and GROUND POSITIONS");
    auto* grid = new QGridLayout(objects);
    grid->addWidget(new QLabel("Satellite Position Marker"), 0, 0);
    grid->addWidget(markerSize_, 0, 1);
    grid->addWidget(setColor(Id::kMarkerSetColor, true), 0, 2);
    grid->addWidget(colorButton(Id::kMarkerColor, true), 0, 3);
    grid->addWidget(box(Id::kGroundPosition, "Current Ground Position"), 1, 0, 1, 4);
    grid->addWidget(box(Id::kGroundLine, "Orbit Pos. to Ground Pos. Line"), 2, 0, 1, 4);
    grid->addWidget(box(Id::kNameLabel, "Label Satellite Orbit Pos.  (with Sat. Name)"), 3, 0, 1, 4);
    grid->addWidget(box(Id::kVisibilityCircle, "Visibility Circle"), 4, 0, 1, 4);
    auto* marginRow = new QHBoxLayout;
    marginRow->addSpacing(20);
    marginRow->addWidget(new QLabel("Margin"));
    marginRow->addWidget(margin_);
    marginRow->addWidget(new QLabel("in Degrees above the horizon"));
    marginRow->addStretch();
    grid->addLayout(marginRow, 5, 0, 1, 4);
    auto* note = new QLabel("(a negative value leaves the current value unchanged)");
    grid->addWidget(note, 6, 0, 1, 4);

    auto* tracks = new QGroupBox("ORBIT and GROUND TRACKS");
    auto* trackGrid = new QGridLayout(tracks);
    trackGrid->addWidget(box(Id::kOrbitTrack, "Orbit Track"), 0, 0);
    trackGrid->addWidget(setColor(Id::kTrackSetColor, false), 0, 2);
    trackGrid->addWidget(colorButton(Id::kTrackColor, false), 0, 3);
    trackGrid->addWidget(box(Id::kGroundTrack, "Ground Track"), 1, 0, 1, 4);
    trackGrid->addWidget(box(Id::kVisibilityColoring, "Satellite Visibility Coloring (on ground track)"), 2, 0, 1, 4);
    trackGrid->addWidget(new QLabel("Orbits Displayed  (1/2 orbit of history)"), 3, 0);
    trackGrid->addWidget(orbits_, 3, 1);

    auto* ok = new QPushButton("SET New Options");
    ok->setAutoDefault(false);
    controls_[Id::kOk] = ok;
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton("CANCEL: Leave Options Unchanged");
    // Enter leaves the options unchanged, even with the focus on the OK button, because that one
    // is not auto-default.
    cancel->setDefault(true);
    controls_[Id::kCancel] = cancel;
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(objects);
    layout->addWidget(tracks);
    layout->addLayout(buttons);
}

// Only the rules change here; the widgets follow at the next show event, so call this before
// showing the dialog.
void CSatelliteDisplayOptionsDlg::SetOptions(int count, const CSatelliteDisplaySettings& settings)
{
    rules_.SetOptions(count, settings);
}

// Gives null for an id that was not registered. The casts in this class depend on each id keeping
// the widget type it was created with.
QWidget* CSatelliteDisplayOptionsDlg::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

// Fills before the base class handles the event. The values come from the rules' working copy, so
// a repeated show event keeps edits already made.
void CSatelliteDisplayOptionsDlg::showEvent(QShowEvent* event)
{
    InitControls();
    QDialog::showEvent(event);
}

void CSatelliteDisplayOptionsDlg::InitControls()
{
    filling_ = true;
    title_->setText(QString::fromStdString(rules_.Title()));
    auto fill = [](QComboBox* list, const std::vector<std::string>& entries, int selection) {
        const QSignalBlocker block(list);
        list->clear();
        for (const std::string& e : entries)
            list->addItem(QString::fromStdString(e));
        // An index outside the list selects nothing. A marker size of -1 with the defaults asks
        // for entry 4 of a list that ends at 3, and the box stays blank.
        list->setCurrentIndex(selection >= 0 && selection < list->count() ? selection : -1);
    };
    fill(markerSize_, rules_.MarkerSizeEntries(), rules_.MarkerSizeSelection());
    fill(orbits_, rules_.OrbitEntries(), rules_.OrbitSelection());
    for (int id : Id::kCheckBoxes)
        static_cast<QCheckBox*>(Control(id))->setCheckState(ToQt(rules_.CheckState(id)));
    filling_ = false;

    // The margin passes through its own rule, as if typed.
    margin_->selectAll();
    // The handler runs now that filling_ is off: a starting margin of 95 is cut to 89 in both the
    // rules and the field.
    margin_->setText(QString::fromStdString(rules_.MarginText()));

    ShowColor(Id::kMarkerColor, rules_.GetOptions().markerColor);
    ShowColor(Id::kTrackColor, rules_.GetOptions().trackColor);
    // Calling setChecked does not emit clicked, so the stored colours stay as they are.
    static_cast<QCheckBox*>(Control(Id::kMarkerSetColor))->setChecked(rules_.ColorSet(true));
    static_cast<QCheckBox*>(Control(Id::kTrackSetColor))->setChecked(rules_.ColorSet(false));
    ApplyEnabling();
}

// These five are the controls for which IsEnabled can answer false; a new dependency there needs
// its id in this list too.
void CSatelliteDisplayOptionsDlg::ApplyEnabling()
{
    for (int id : {Id::kGroundLine, Id::kVisibilityColoring, Id::kOrbits, Id::kMarkerColor, Id::kTrackColor})
        Control(id)->setEnabled(rules_.IsEnabled(id));
}

// The property holds the colour that the other handlers read back, and the icon only displays it.
// Alpha is dropped, so a "keep" colour of 0 appears as black.
void CSatelliteDisplayOptionsDlg::ShowColor(int id, ArgbColor color)
{
    auto* button = static_cast<QPushButton*>(Control(id));
    const QColor c(ArgbRed(color), ArgbGreen(color), ArgbBlue(color));
    button->setProperty("color", c);
    QPixmap swatch(36, 14);
    swatch.fill(c);
    button->setIcon(QIcon(swatch));
    button->setIconSize(swatch.size());
}

void CSatelliteDisplayOptionsDlg::ChooseColor(bool marker)
{
    const int id = marker ? Id::kMarkerColor : Id::kTrackColor;
    const QColor current = Control(id)->property("color").value<QColor>();
    const QColor chosen = QColorDialog::getColor(current, this, "Color");
    // An invalid colour means the user cancelled the picker; the rules and the swatch stay
    // untouched.
    if (!chosen.isValid())
        return;
    rules_.OnColorChosen(marker, chosen.red(), chosen.green(), chosen.blue());
    ShowColor(id, marker ? rules_.GetOptions().markerColor : rules_.GetOptions().trackColor);
}

// All four buttons share one handler that passes on their id, so the rules alone decide what a
// button means. Enter picks the default options.
CSatelliteShowHideDlg::CSatelliteShowHideDlg(QWidget* parent) : QDialog(parent)
{
    namespace S = SatelliteStatusId;
    setWindowTitle("Change Satellite Display Status");
    setObjectName("Dialog168");

    name_ = new QLabel;
    controls_[S::kName] = name_;
    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(text);
        b->setAutoDefault(false);
        controls_[id] = b;
        connect(b, &QPushButton::clicked, this, [this, id] { Press(id); });
        return b;
    };
    auto* showDefault = button(S::kShowDefault, "  Show Satellite - Default Options");
    showDefault->setDefault(true);
    auto* showCustom = button(S::kShowCustom, "  Show Satellite - Custom Options ...");
    auto* hide = button(S::kHide, "  Hide Satellite (Do not Display)");
    auto* cancel = button(S::kCancel, "Cancel");
    for (QPushButton* b : {showDefault, showCustom, hide})
        b->setStyleSheet("text-align: left; padding: 4px 12px;");

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Sat:"));
    nameRow->addWidget(name_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(showDefault);
    layout->addWidget(showCustom);
    layout->addWidget(hide);
    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(cancel);
    layout->addLayout(cancelRow);
}

// Stores the name and state for the next show event, which puts them on the widgets.
void CSatelliteShowHideDlg::SetSatellite(const std::string& name, bool displayed)
{
    rules_.SetSatellite(name, displayed);
}

QWidget* CSatelliteShowHideDlg::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

void CSatelliteShowHideDlg::showEvent(QShowEvent* event)
{
    namespace S = SatelliteStatusId;
    name_->setText(QString::fromStdString(rules_.Name()));
    Control(S::kShowDefault)->setEnabled(true);
    Control(S::kShowCustom)->setEnabled(true);
    // A satellite that is not displayed has nothing to hide, so its Hide button is greyed.
    Control(S::kHide)->setEnabled(rules_.HideEnabled());
    QDialog::showEvent(event);
}

// The rules store the result first, then the dialog closes. The base class must be named for
// reject: the override below calls Press, and a plain reject() would recurse without end.
void CSatelliteShowHideDlg::Press(int id)
{
    if (rules_.OnButton(id))
        QDialog::accept();
    else
        QDialog::reject();
}

// Routes a rejection through the rules as a Cancel press, so the result is renewed and no value
// from an earlier showing remains.
void CSatelliteShowHideDlg::reject()
{
    Press(SatelliteStatusId::kCancel);
}
