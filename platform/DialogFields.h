#pragma once

// The controls of a dialog by their dialog ids. A watched field reports when the focus
// has moved into it, once the focus has settled: a message box raised inside the focus
// change would move the focus again under it.

#include <QObject>

#include <functional>
#include <map>

class QWidget;

class CDialogFields : public QObject {
public:
    // focusMoved(id) is called with the id of the watched field that took the focus.
    CDialogFields(QObject* parent, std::function<void(int id)> focusMoved);

    void Add(QWidget* control, int id);
    void Watch(QWidget* field, int id);
    QWidget* Control(int id) const;  // nullptr for an unknown id

    // No further reports: the dialog is closing.
    void Stop() { stopped_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> focusMoved_;
    std::map<int, QWidget*> controls_;
    bool stopped_ = false;
};
