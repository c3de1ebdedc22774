// The window of the "Display Options Dialog"; its rules live in CDisplayOptionDlg.

#include "app/DisplayOptions.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <map>

namespace {

// Modal window over a CDisplayOptionDlg that holds the choices: clicks go to the rules, and the
// buttons are then set from the rules' answers. The window itself stores no choice.
class DisplayOptionDialog : public QDialog {
public:
    // The group boxes, radio buttons and labels are made without a parent; the layouts hand them
    // over when they are installed, so the dialog ends up deleting them.
    DisplayOptionDialog(CDisplayOptionDlg& rules, QWidget* parent) : QDialog(parent), rules_(rules)
    {
        setWindowTitle("Display Options Dialog");
        setObjectName("Dialog177");

        auto* angles = new QGroupBox("ANGLES");
        auto* ra = new QGroupBox("Right Ascension (RA) ANGLES");
        auto* raLayout = new QVBoxLayout(ra);
        raLayout->addWidget(Radio(CDisplayOptionDlg::kRaHours, "hours:minutes:seconds  (3h 2m 29s)"));
        raLayout->addWidget(Radio(CDisplayOptionDlg::kRaDegMinSec, "deg:min:sec         (45d 37m 12s)"));
        raLayout->addWidget(Radio(CDisplayOptionDlg::kRaDecimal, "decimal degrees        (45.62 deg)"));

        auto* other = new QGroupBox("All Other ANGLES");
        auto* otherLayout = new QHBoxLayout(other);
        auto* otherRadios = new QVBoxLayout;
        otherRadios->addWidget(Radio(CDisplayOptionDlg::kOtherDegMinSec, "deg:min:sec        (45d 37m 12s)"));
        otherRadios->addWidget(Radio(CDisplayOptionDlg::kOtherDecimal, "decimal degrees      (45.62 deg)"));
        otherRadios->addStretch();
        otherLayout->addLayout(otherRadios);
        auto* list = new QVBoxLayout;
        for (const char* text : {"Other angles include:", "Declination (DEC)", "Elevation", "Azimuth",
                                 "Argument of Periapsis", "Mean Anomaly", "Orbital Inclination, etc."})
            list->addWidget(new QLabel(text));
        otherLayout->addLayout(list);

        auto* anglesLayout = new QVBoxLayout(angles);
        anglesLayout->addWidget(ra);
        anglesLayout->addWidget(other);

        auto* distances = new QGroupBox("DISTANCES");
        auto* distanceLayout = new QVBoxLayout(distances);
        distanceLayout->addWidget(Radio(CDisplayOptionDlg::kKilometers, "kilometers"));
        distanceLayout->addWidget(Radio(CDisplayOptionDlg::kMiles, "miles"));

        auto* buttons = new QDialogButtonBox;
        auto* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
        ok->setObjectName("IDOK");
        ok->setDefault(true);
        buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("IDCANCEL");
        // Only OK copies the edited fields into the live state. Cancel leaves them behind in the
        // rules object, where the next OnInitDialog overwrites them.
        connect(buttons, &QDialogButtonBox::accepted, this, [this] {
            rules_.OnOK();
            accept();
        });
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(angles);
        layout->addWidget(distances);
        layout->addWidget(buttons);

        // This has to follow the Radio calls, since Refresh sets just the buttons already in
        // radios_.
        rules_.OnInitDialog();
        Refresh();
    }

private:
    QRadioButton* Radio(int id, const char* text)
    {
        auto* button = new QRadioButton(text);
        button->setObjectName(QString("radio%1").arg(id));
        // Each group's exclusivity is the rules' business, not Qt's.
        button->setAutoExclusive(false);
        // A click on miles (1263) sets distanceUnit to 1, and Refresh then ticks 1263 and unticks
        // 1262. With auto-exclusion off, Qt lets a click untick a ticked button; Refresh puts that
        // tick back.
        connect(button, &QRadioButton::clicked, this, [this, id] {
            rules_.OnRadio(id);
            Refresh();
        });
        radios_[id] = button;
        return button;
    }

    // Calling setChecked does not emit clicked, so this cannot lead back into OnRadio.
    void Refresh()
    {
        for (auto& [id, button] : radios_)
            button->setChecked(rules_.IsRadioChecked(id));
    }

    CDisplayOptionDlg& rules_;
    // Buttons by control id; the pointers do not own them, the widget tree does.
    std::map<int, QRadioButton*> radios_;
};

}  // namespace

// Blocks until the window closes. Options.txt is not written here; after OK the new choice is only
// in the live state until WriteOptionsFile is called.
bool CDisplayOptionDlg::DoModal(QWidget* parent)
{
    DisplayOptionDialog dialog(*this, parent);
    return dialog.exec() == QDialog::Accepted;
}
