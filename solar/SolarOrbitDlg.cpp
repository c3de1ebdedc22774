/*
 * Builds the dialog's widgets and keeps them in step with the rules object. A user action calls a
 * method of rules_, and Refresh() then reads texts, list, selection and button states back, so the
 * widgets hold no state of their own that matters. Leaving an edit goes through eventFilter(),
 * which runs that field's validator. The constructor does not call Refresh(), so the fields stay
 * empty until it is called after the rules are filled. CLOSE, the window frame and the destructor
 * lead to TellClosed(), which tells the owner once.
 */
#include "solar/SolarOrbitDlg.h"

#include "platform/MessageSink.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace Id = SolarOrbitDlgId;

namespace {

// fromStdString() reads UTF-8 and toStdString() in Edit() writes it, so typed text compares equal
// when Refresh() brings it back.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The help member is the id of the "?" button; the edit's own id comes from FieldId(). The entries
// of steps must stay in the order of kStepTexts in the constructor.
struct OrbitElementRow {
    OrbitField field;
    const char* label;
    int steps[4];  // "++", "- -", "+", "-"
    int help;
};

// The order here is the order on screen, which differs from the validation order of OrbitField.
// Each step id needs an entry in kSteps of the rules, or OnStep() returns false and the click
// changes nothing.
const OrbitElementRow kElementRows[] = {
    {OrbitField::Node, "Longitude of the Ascending Node  (degrees)", {1123, 1124, 1125, 1126}, 1080},
    {OrbitField::Periapsis, "Argument of Periapsis  (degrees)", {1093, 1094, 1097, 1098}, 1064},
    {OrbitField::Inclination, "Inclination  (degrees)", {1117, 1118, 1121, 1122}, 1076},
    {OrbitField::SemiMajorAxis, "Semi-Major Axis (AU)", {1101, 1102, 1105, 1106}, 1112},
    {OrbitField::Eccentricity, "Eccentricity", {1109, 1110, 1113, 1114}, 1072},
    {OrbitField::MeanAnomaly, "Mean Anomaly (degrees)", {1127, 1128, 1129, 1130}, 1116},
};

}  // namespace

CSolarOrbitDlg::CSolarOrbitDlg(ISolarOrbitOwner* owner, QWidget* parent)
    : QDialog(parent), rules_(owner), owner_(owner)
{
    setWindowTitle("User Defined Object in Solar Orbit");
    setObjectName("Dialog130");
    // Since closing deletes the window, it must be created with new, and a pointer to it must not
    // be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The rules use no Qt, so the window supplies the question box. Without this callback
    // OnSelChangeObject() would drop changes unasked.
    rules_.askOkCancel = [this](const std::string& question) {
        return QMessageBox::question(this, windowTitle(), Q(question), QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };

    list_ = new QComboBox;
    controls_[Id::kObjectList] = list_;
    // The activated signal comes from a user's choice, not from setCurrentIndex(), so Refresh()
    // cannot trigger it. If the user answers Cancel, Refresh() puts the list back on the old
    // selection.
    connect(list_, &QComboBox::activated, this, [this](int index) {
        rules_.OnSelChangeObject(index);
        Refresh();
    });

    auto help = [this](int id) {
        auto* b = new QPushButton("?");
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // could then press one of them instead of SAVE.
        b->setAutoDefault(false);
        b->setFixedWidth(24);
        controls_[id] = b;
        connect(b, &QPushButton::clicked, this, [id] { MessageSink::Show(CSolarOrbitDlgRules::HelpText(id)); });
        return b;
    };

    auto* object = new QGroupBox("Object Characteristics");
    auto* grid = new QGridLayout(object);
    grid->addWidget(new QLabel("User Planet"), 0, 0);
    grid->addWidget(list_, 0, 1, 1, 5);
    grid->addWidget(new QLabel("Name"), 1, 0);
    grid->addWidget(Edit(OrbitField::Name), 1, 1, 1, 5);
    const struct {
        OrbitField field;
        const char* label;
        int help;
    } physical[] = {{OrbitField::Mass, "Mass  (kg)", 1084},
                    {OrbitField::Diameter, "Diameter (km)", 1088},
                    {OrbitField::Reflectivity, "Reflectivity (0 to 1)", 1092}};
    // Rows 0 and 1 hold the list and the name. The three rows of the loop leave row at 5 for the
    // colour line.
    int row = 2;
    for (const auto& p : physical) {
        grid->addWidget(new QLabel(p.label), row, 0);
        grid->addWidget(Edit(p.field), row, 1, 1, 4);
        grid->addWidget(help(p.help), row, 5);
        ++row;
    }
    grid->addWidget(new QLabel("Display Color  (R:G:B)"), row, 0);
    auto* colour = new QHBoxLayout;
    colour->addWidget(Edit(OrbitField::Red));
    colour->addWidget(new QLabel(":"));
    colour->addWidget(Edit(OrbitField::Green));
    colour->addWidget(new QLabel(":"));
    colour->addWidget(Edit(OrbitField::Blue));
    grid->addLayout(colour, row, 1, 1, 4);
    grid->addWidget(help(1120), row, 5);

    auto* orbit = new QGroupBox("Orbit Specification");
    auto* orbitGrid = new QGridLayout(orbit);
    static const char* const kStepTexts[4] = {"++", "- -", "+", "-"};
    row = 0;
    // Each element takes two grid rows: its label, then the edit in column 0, the steps in columns
    // 1 to 4 and "?" in column 5. Six elements put the closing note on row 12.
    for (const OrbitElementRow& e : kElementRows) {
        orbitGrid->addWidget(new QLabel(e.label), row, 0, 1, 6);
        ++row;
        orbitGrid->addWidget(Edit(e.field), row, 0);
        for (int k = 0; k < 4; ++k) {
            auto* step = new QPushButton(kStepTexts[k]);
            step->setAutoDefault(false);
            step->setFixedWidth(30);
            const int id = e.steps[k];
            controls_[id] = step;
            connect(step, &QPushButton::clicked, this, [this, id] {
                rules_.OnStep(id);
                Refresh();
            });
            orbitGrid->addWidget(step, row, 1 + k);
        }
        orbitGrid->addWidget(help(e.help), row, 5);
        ++row;
    }
    orbitGrid->addWidget(
        new QLabel(": at the current simulation time.  (Mean anomaly changes continuously as the object orbits.)"), row,
        0, 1, 6);

    auto* buttons = new QHBoxLayout;
    // Works for rules methods that take and return nothing. Refresh() follows each call because
    // the action, or the owner called from it, may have changed the rules' state.
    auto act = [this](int id, const char* text, void (CSolarOrbitDlgRules::*action)()) {
        auto* b = static_cast<QPushButton*>(Button(id, text));
        connect(b, &QPushButton::clicked, this, [this, action] {
            (rules_.*action)();
            Refresh();
        });
        return b;
    };
    buttons->addWidget(act(Id::kDelete, "DELETE Object", &CSolarOrbitDlgRules::OnDelete));
    buttons->addWidget(act(Id::kCancelUnsaved, "CANCEL Unsaved", &CSolarOrbitDlgRules::OnCancelUnsaved));
    auto* save = act(Id::kSave, "SAVE", &CSolarOrbitDlgRules::OnSave);
    // Enter in a field presses SAVE while that field still has the focus and is not yet validated;
    // OnSave() therefore validates all fields itself.
    save->setDefault(true);
    buttons->addWidget(save);
    auto* close = static_cast<QPushButton*>(Button(Id::kClose, "CLOSE"));
    connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(object);
    layout->addWidget(orbit);
    layout->addLayout(buttons);
}

CSolarOrbitDlg::~CSolarOrbitDlg()
{
    // Covers a window deleted without being closed, for example by its parent. After a normal
    // close told_ is already set and the owner hears nothing more.
    TellClosed();
}

QLineEdit* CSolarOrbitDlg::Edit(OrbitField field)
{
    auto* edit = new QLineEdit;
    const int id = CSolarOrbitDlgRules::FieldId(field);
    controls_[id] = edit;
    edits_[static_cast<int>(field)] = edit;
    // eventFilter() serves all the edits and finds the field of the one that lost the focus by
    // this property.
    edit->setProperty("orbitField", static_cast<int>(field));
    edit->installEventFilter(this);
    // textEdited is sent for typing but not for setText(), so texts written by Refresh() do not
    // come back as user edits.
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
        rules_.OnTextEdited(field, text.toStdString());
        Refresh();
    });
    return edit;
}

QWidget* CSolarOrbitDlg::Button(int id, const char* text)
{
    auto* b = new QPushButton(text);
    b->setAutoDefault(false);
    controls_[id] = b;
    return b;
}

// Returns nullptr for an id without a widget, such as kCancel. Refresh() uses the result
// unchecked, so the constructor must register the four button ids named there.
QWidget* CSolarOrbitDlg::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

bool CSolarOrbitDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !closing_ && !validating_) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving the window (or a message box taking the focus) is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const auto field = static_cast<OrbitField>(watched->property("orbitField").toInt());
            // A failing validator shows its message while OnKillFocus() is still running. The flag
            // keeps a focus change caused by that message from starting a second validation.
            validating_ = true;
            const bool valid = rules_.OnKillFocus(field);
            validating_ = false;
            if (!valid) {
                QLineEdit* edit = edits_[static_cast<int>(field)];
                // The focus change is still under way here, so the edit takes the focus back on
                // the next turn of the event loop. With the edit as context, the call is dropped
                // if the edit is destroyed first.
                QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
            }
            // A valid text may have been rewritten to its format, for example "1.5" to "1.500",
            // and the buttons may change with it.
            Refresh();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CSolarOrbitDlg::Refresh()
{
    for (int k = 0; k < kOrbitFieldCount; ++k) {
        const QString text = Q(rules_.Text(static_cast<OrbitField>(k)));
        // setText() moves the cursor to the end, so an equal text is left alone. Otherwise typing
        // in the middle of a field would throw the cursor to the end at each key.
        if (edits_[k] && edits_[k]->text() != text) {
            const QSignalBlocker block(edits_[k]);
            edits_[k]->setText(text);
        }
    }
    {
        const QSignalBlocker block(list_);
        const std::vector<std::string> items = rules_.ListItems();
        // The list is rebuilt only when its count or a text differs; the index is set in either
        // case.
        bool same = list_->count() == static_cast<int>(items.size());
        for (int i = 0; same && i < list_->count(); ++i)
            same = list_->itemText(i) == Q(items[static_cast<std::size_t>(i)]);
        if (!same) {
            list_->clear();
            for (const std::string& item : items)
                list_->addItem(Q(item));
        }
        list_->setCurrentIndex(rules_.Selection());
    }
    const SolarOrbitDlgButtons b = rules_.Buttons();
    Control(Id::kClose)->setEnabled(b.close);
    list_->setEnabled(b.objectList);
    Control(Id::kSave)->setEnabled(b.save);
    Control(Id::kCancelUnsaved)->setEnabled(b.cancelUnsaved);
    Control(Id::kDelete)->setEnabled(b.deleteObject);
}

// The pointer exists twice, here for TellClosed() and in the rules for load, store and delete.
// Both must be cleared, or one would outlive the owner.
void CSolarOrbitDlg::DetachOwner()
{
    owner_ = nullptr;
    rules_.SetOwner(nullptr);
}

void CSolarOrbitDlg::TellClosed()
{
    closing_ = true;
    if (told_)
        return;
    // Set before the call, so that a callback leading back here finds the work done.
    told_ = true;
    if (owner_)
        owner_->OnSolarOrbitDlgClosed();
}

void CSolarOrbitDlg::done(int result)
{
    // Unsaved changes are dropped without a question.
    closing_ = true;
    // closeEvent() can reach done() through QDialog's own reject(); told_ makes the second call
    // harmless.
    TellClosed();
    QDialog::done(result);
}

void CSolarOrbitDlg::closeEvent(QCloseEvent* event)
{
    closing_ = true;
    TellClosed();
    QDialog::closeEvent(event);
}
