#pragma once

// Turns SIGTERM, SIGINT and SIGHUP into a call on the user-interface thread, so that a
// session logout or Ctrl+C in a terminal closes the program the normal way, with its
// per-user files saved, instead of killing it.

#include <QObject>

#include <functional>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Only one may exist at a time; onSignal runs on the thread that made it.
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

    bool IsInstalled() const { return notifier_ != nullptr; }

    // Whether a stop signal has come while an instance is installed. The handler sets it
    // at once, so long work that starts before the event loop has passed the signal on
    // (the satellite load at start-up) can leave itself out.
    static bool StopRequested();

private:
    void OnReadable();

    std::function<void()> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};
