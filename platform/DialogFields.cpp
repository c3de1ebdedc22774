/*
 * Keeps a dialog's controls by id and turns a watched field's focus-in event into a later call of
 * focusMoved_, the id travelling as a property on the field.
 */
#include "platform/DialogFields.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
const char* const kIdProperty = "dialogId";
}

CDialogFields::CDialogFields(QObject* parent, std::function<void(int id)> focusMoved)
    : QObject(parent), focusMoved_(std::move(focusMoved))
{
}

void CDialogFields::Add(QWidget* control, int id)
{
    controls_[id] = control;
}

void CDialogFields::Watch(QWidget* field, int id)
{
    controls_[id] = field;
    field->setProperty(kIdProperty, id);
    field->installEventFilter(this);
}

QWidget* CDialogFields::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

bool CDialogFields::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && !stopped_) {
        const int id = watched->property(kIdProperty).toInt();
        // Runs from the event loop once the focus event is done; Stop may have come by then, hence
        // the second test of stopped_.
        QTimer::singleShot(0, this, [this, id] {
            if (!stopped_) focusMoved_(id);
        });
    }
    return QObject::eventFilter(watched, event);
}
