/*
 * Runs the real application in this process, works it with commands and made-up input events, and
 * leaves a text report for the test process to read. A script is one long function called from
 * inside the event loop, and its pauses are nested event loops, so drawing and timers carry on
 * between steps. A modal window holds up the command that opened it, so a timer polls for such
 * windows and answers them with callbacks registered beforehand. The report's keys and field order
 * must match what the test parses.
 */
#include "ProgramDriver.h"

#include "app/CommandBars.h"
#include "app/CommandIds.h"
#include "app/KestrineApp.h"
#include "app/KestrineDoc.h"
#include "app/KestrineView.h"
#include "app/LocationDlgRules.h"
#include "app/LocationInitDlg.h"
#include "app/MainFrame.h"
#include "app/TimeDlg.h"
#include "app/TimeDlgRules.h"
#include "earth/EarthDisplay.h"
#include "platform/MessageSink.h"
#include "earth/SatFileDownload.h"
#include "satellites/SatelliteManager.h"
#include "solar/BodiesModel.h"
#include "solar/SolarOrbitDlg.h"
#include "state/State.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

class Report {
public:
    explicit Report(const std::string& path) : out_(path, std::ios::trunc) {}
    void Line(const std::string& key, const std::string& value = {})
    {
        // Line breaks become '|' so that a message of several lines stays one report line: "a\nb"
        // is written as "a|b". The reader splits at the first space, so a key must not contain
        // one.
        std::string flat = value;
        for (char& c : flat)
            if (c == '\n' || c == '\r')
                c = '|';
        out_ << key << (flat.empty() ? "" : " ") << flat << '\n';
        out_.flush();
    }

private:
    std::ofstream out_;
};

std::string Number(double value)
{
    std::ostringstream text;
    // Twelve significant digits instead of the stream's default six, so a clock difference in days
    // keeps its fraction.
    text.precision(12);
    text << value;
    return text.str();
}

// Lets the program run for a while: the render thread draws, the clock runs, timers fire.
void Wait(int ms)
{
    // The nested loop keeps delivering events until the timer quits it. Anything can happen
    // meanwhile, including a window being closed and deleted, so a widget pointer held across a
    // wait needs a guard.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TypeText(QWidget* widget, const QString& text)
{
    // A null widget and one that isn't a line edit both give null here and are passed over without
    // a word; the missing entry then shows up only in the test's later checks.
    auto* edit = qobject_cast<QLineEdit*>(widget);
    if (!edit)
        return;
    edit->setFocus();
    // With everything selected, the first character typed replaces the old text. An empty text
    // sends no key, so the old content would stay.
    edit->selectAll();
    for (QChar c : text) {
        // The line edit inserts the text carried by the event, so the key code can stay unknown.
        // Going through key events makes the edit react as it does to typing, which setText()
        // would not do in full.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

void Click(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget); button && button->isEnabled())
        button->click();
}

// Types a name into a list dialog, saves the entry and closes the dialog.
void SaveAsNew(const std::function<QWidget*(int)>& control, int nameId, int saveId, int closeId, const QString& name)
{
    TypeText(control(nameId), name);
    Click(control(saveId));
    Click(control(closeId));
}

// Finds windows that are open without being modal, which ModalHandler can't see. A hidden window
// counts as absent and gives null.
QWidget* VisibleTopLevel(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// Answers every modal window as it appears: message boxes are written to the report and
// closed with their default button; dialogs go to the handler the script set for them.
class ModalHandler : public QObject {
public:
    using Handler = std::function<void(QWidget*)>;

    explicit ModalHandler(Report& report) : report_(report)
    {
        // The timer also fires inside a dialog's own event loop, which is how a window gets
        // answered while the command that opened it is still waiting.
        connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start(20);
    }

    // Must be called before the command that opens the window, since that command may not return
    // until the window is closed. A handler serves once; a second call for the same name replaces
    // the first.
    void Expect(const QString& name, Handler handler) { handlers_[name] = std::move(handler); }
    int MessageCount() const { return messages_; }

private:
    void Poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal->property("driverSeen").toBool())
            return;
        // Marked before anything else is done, because the window stays the active modal one over
        // many 20 ms polls and would otherwise be answered again at each. The mark stays on the
        // widget, so each window object is answered once.
        modal->setProperty("driverSeen", true);

        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++messages_;
            report_.Line("message", box->text().toStdString());
            QPointer<QMessageBox> guard(box);
            // The click waits for the next pass of the event loop, so Poll() has returned before
            // the box closes. The box is the timer's context, so nothing fires once it is
            // destroyed.
            QTimer::singleShot(0, box, [guard] {
                if (!guard)
                    return;
                if (QAbstractButton* button = guard->defaultButton())
                    button->click();
                else
                    guard->reject();
            });
            return;
        }
        // Windows without an object name are known by their title, so handlers can be registered
        // under either.
        const QString name = modal->objectName().isEmpty() ? modal->windowTitle() : modal->objectName();
        if (name == "Dialog175")  // the loading window ends by itself
            return;
        report_.Line("dialog", name.toStdString());
        if (name == "Dialog173") {  // "Not Right Now": no online check
            Click(modal->findChild<QPushButton*>("Button2"));
            return;
        }
        auto handler = handlers_.find(name);
        if (handler == handlers_.end()) {
            // An unexpected dialog is reported under both keys and then rejected, so the script
            // goes on and the test can name the culprit instead of running into its time limit.
            report_.Line("unexpected-dialog", name.toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            return;
        }
        // The handler is copied out and erased before it runs: it may start an event loop in which
        // Poll() is entered again, and the map must not hold a used entry by then.
        Handler run = handler->second;
        handlers_.erase(handler);
        run(modal);
    }

    Report& report_;
    QTimer timer_;
    std::map<QString, Handler> handlers_;
    int messages_ = 0;
};

// Closes a dialog after a moment on the screen, the way its window's close button does.
void CloseSoon(QWidget* dialog, int ms = 300)
{
    // Returns at once, so the dialog's own loop goes on and shows it until the timer fires. If it
    // has gone by then, nothing is closed.
    QPointer<QWidget> guard(dialog);
    QTimer::singleShot(ms, dialog, [guard] {
        if (guard)
            guard->close();
    });
}

struct ModeRun {
    int command;
    // The value displayMode should have after the command. Two commands may share a mode, so
    // picture names carry both numbers.
    int mode;
    std::vector<int> extras;  // overlay commands tried while the mode is shown
};

class Driver {
public:
    Driver(CKestrineApp& app, Report& report, ModalHandler& modals) : app_(app), report_(report), modals_(modals) {}

    CKestrineDoc& Doc() { return *app_.Document(); }
    CMainFrame& Frame() { return *app_.MainFrame(); }
    CKestrineView& View() { return *Frame().View(); }
    void Run(int command) { Frame().Commands()->Run(command); }
    double JulianDay() const { return g_clockState.currentTime.julianDay; }

    void Exercise()
    {
        Wait(1000);
        CSatelliteManager* satellites = Doc().bodies->earthDisplay.SatelliteManager();
        // -1 tells a missing manager apart from one that holds no satellites.
        report_.Line("satellites", std::to_string(satellites ? satellites->GetSatelliteCount() : -1));

        const std::vector<ModeRun> modes = {
            {Cmd::MenuFullSky, 1, {Cmd::CycleConstellations, Cmd::CyclePlanets, Cmd::CycleGalactic}},
            {Cmd::MenuSkyDome, 2, {Cmd::CycleCompass, Cmd::AtmosphericLighting, Cmd::SkyLock}},
            {Cmd::MenuSolarSystem, 3, {Cmd::SolarReferenceLabels, Cmd::ZoomIn, Cmd::ZoomOut}},
            {Cmd::MenuMilkyWay, 4, {Cmd::StarModeAll, Cmd::LateralLayout, Cmd::ZoomIn}},
            {Cmd::MenuEarthSurface, 5, {Cmd::ShowIss, Cmd::EarthReferenceLabels, Cmd::ZoomIn}},
            {Cmd::MenuEarthGlobe, 6, {Cmd::MoonDisplay, Cmd::GlobeLock, Cmd::ZoomOut}},
            // The toolbar's buttons choose the same modes by other commands.
            {Cmd::ToolbarSkyDome, 2, {}},
            {Cmd::ToolbarEarthSurface, 5, {}},
        };
        for (const ModeRun& run : modes)
            RunMode(run);

        ShowEclipse();
        OpenDialogs();

        // The mode left on at the end is the one the next start opens with.
        Run(Cmd::MenuMilkyWay);
        Wait(300);
        report_.Line("exit");
        Run(Cmd::Exit);
    }

    void Restart()
    {
        Wait(1500);
        // The test compares these lines with what the "exercise" run set, so each key here has a
        // matching check there.
        report_.Line("mode", std::to_string(g_viewState.displayMode.Load()));
        report_.Line("distanceUnit", std::to_string(g_displayState.distanceUnit));
        report_.Line("rightAscensionFormat", std::to_string(g_displayState.rightAscensionFormat));
        report_.Line("otherAngleFormat", std::to_string(g_displayState.otherAngleFormat));
        for (int i = 0; i < Doc().positions.PositionCount(); ++i)
            report_.Line("position", Doc().positions.Position(i).name);
        for (int i = 0; i < Doc().savedTimes.TimeCount(); ++i)
            report_.Line("time", Doc().savedTimes.Time(i).name);
        for (int k = 0; k < Doc().bodies->userPlanetCount; ++k)
            report_.Line("userPlanet", Doc().bodies->userPlanets[k].BodyData().name);
        CSatelliteManager* satellites = Doc().bodies->earthDisplay.SatelliteManager();
        report_.Line("satellites", std::to_string(satellites ? satellites->GetSatelliteCount() : -1));
        report_.Line("exit");
        Run(Cmd::Exit);
    }

    // The display server goes away while the globe turns at speed: Qt warns and calls
    // exit() at once, on the user-interface thread, as it does when its connection breaks.
    void LoseDisplay()
    {
        Wait(1000);
        Run(Cmd::MenuEarthGlobe);
        Run(Cmd::OuterPlanetSpeed);
        Wait(1000);
        // Written before the exit, which never returns. std::exit() runs the exit handlers and
        // static destructors but doesn't unwind the stack, so the application object in
        // RunDrivenProgram() isn't destroyed and no "ended" line follows.
        report_.Line("display-lost");
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        std::exit(1);
    }

private:
    void RunMode(const ModeRun& run)
    {
        Run(run.command);
        // Read before the overlay commands run, so it shows what the mode command alone did.
        const int shown = g_viewState.displayMode.Load();
        for (int extra : run.extras)
            Run(extra);

        int paints = 0;
        // Declared after the count it refers to, so it is destroyed first and its filter is gone
        // before the count is.
        PaintCounter counter(View(), paints);
        // Ten million times real time, then up to the top speed.
        Run(Cmd::OuterPlanetSpeed);
        for (int i = 0; i < 3; ++i)
            Run(Cmd::SpeedUpALot);
        Run(Cmd::RunForward);
        const double forward = ClockRun(JulianDay(), 1.0);
        Run(Cmd::RunReverse);
        // Measured from where the forward run ended, not from the starting day, so a working
        // reverse run gives a negative number of its own.
        const double reverse = ClockRun(JulianDay(), -1.0);
        MouseWork();
        Wait(300);

        const QImage shot = View().grab().toImage();
        std::filesystem::create_directories("artefacts");
        shot.save(QString("artefacts/e2e_mode_%1_%2.png").arg(run.mode).arg(run.command));
        int lit = 0;
        int total = 0;
        // Samples every fourth pixel both ways, one in sixteen. An 800 by 600 view gives 200 x 150
        // = 30000 samples, so the test's limit of 0.001 asks for more than 30 that aren't black.
        // The mask drops the alpha byte, since opaque black is 0xFF000000.
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4, ++total)
                if ((shot.pixel(x, y) & 0xFFFFFF) != 0)
                    ++lit;
        // The test reads these fields by position, skipping the words between them, so both sides
        // must change together. An empty picture has no samples and counts as 0 lit.
        report_.Line("mode-run", std::to_string(run.mode) + " shown " + std::to_string(shown) + " forward " +
                                     Number(forward) + " reverse " + Number(reverse) + " paints " +
                                     std::to_string(paints) + " lit " + Number(total ? double(lit) / total : 0));
        Run(Cmd::RealTime);
    }

    // Days the clock moved from `from` in 1.2 s, or longer on a machine so busy that a
    // frame takes seconds: up to ten seconds, until it moved a hundred days the way of
    // sign.
    double ClockRun(double from, double sign)
    {
        Wait(1200);
        // 88 waits of 100 ms after the first 1.2 s make the ten seconds. At fifty million times
        // real time, 1.2 s is 60 million seconds or about 694 days, so the loop normally ends at
        // once. Multiplying by sign turns a reverse move of -250 into 250, while a move the wrong
        // way stays below the limit.
        for (int i = 0; i < 88 && sign * (JulianDay() - from) < 100.0; ++i)
            Wait(100);
        return JulianDay() - from;
    }

    // A drag across the middle, a wheel turn each way and a click.
    void MouseWork()
    {
        CKestrineView& view = View();
        const QPointF a(view.width() * 0.4, view.height() * 0.5);
        const QPointF b(view.width() * 0.6, view.height() * 0.4);
        QMouseEvent press(QEvent::MouseButtonPress, a, view.mapToGlobal(a), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &press);
        for (int step = 1; step <= 5; ++step) {
            // Step 5 lands exactly on b. In a 1000 by 500 view the drag goes from (400, 250) to
            // (600, 200) in steps of (40, -10).
            const QPointF p = a + (b - a) * step / 5.0;
            QMouseEvent move(QEvent::MouseMove, p, view.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&view, &move);
            Wait(30);
        }
        QMouseEvent release(QEvent::MouseButtonRelease, b, view.mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(&view, &release);
        // 120 is one notch of a usual wheel. The four turns add up to zero.
        for (int delta : {120, -120, -120, 120}) {
            QWheelEvent wheel(b, view.mapToGlobal(b), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &wheel);
            Wait(30);
        }
    }

    // The map on the day of the April 2024 eclipse, saved for a person to look at.
    void ShowEclipse()
    {
        Run(Cmd::MenuEarthSurface);
        for (int id = Cmd::EclipseFirst; id <= Cmd::EclipseLast; ++id) {
            const auto actions = Frame().Commands()->Actions(id);
            // Matched by the start of the menu text, so the command's number may change. If no
            // entry matches, no "eclipse" line is written and the test's check on it fails.
            if (!actions.empty() && actions.front()->text().startsWith("2024 Apr 08")) {
                Run(id);
                report_.Line("eclipse", actions.front()->text().toStdString());
                break;
            }
        }
        Wait(1000);
        std::filesystem::create_directories("artefacts");
        View().grab().save("artefacts/e2e_eclipse_map.png");
        Run(Cmd::RealTime);
    }

    void OpenDialogs()
    {
        // Display options: miles, right ascension in decimal degrees, other angles in
        // degrees, minutes and seconds.
        modals_.Expect("Dialog177", [](QWidget* dialog) {
            // The test expects these choices to be saved as distanceUnit 1, rightAscensionFormat 0
            // and otherAngleFormat 1.
            for (const char* name : {"radio1263", "radio1030", "radio1032"})
                if (auto* radio = dialog->findChild<QAbstractButton*>(name))
                    radio->click();
            Click(dialog->findChild<QPushButton*>("IDOK"));
        });
        Run(Cmd::Options);

        // A new stored position and a new saved time, each at the current place and moment.
        modals_.Expect("Dialog132", [](QWidget* widget) {
            auto* dialog = static_cast<CLocationInitDlg*>(widget);
            SaveAsNew([dialog](int id) { return dialog->Control(id); }, LocationDlgId::kName, LocationDlgId::kSave,
                      LocationDlgId::kClose, "E2E Hilltop");
        });
        Run(Cmd::PositionsDialog);
        modals_.Expect("Dialog143", [](QWidget* widget) {
            auto* dialog = static_cast<CTimeDlg*>(widget);
            SaveAsNew([dialog](int id) { return dialog->Control(id); }, TimeDlgId::kName, TimeDlgId::kSave,
                      TimeDlgId::kClose, "E2E Moment");
        });
        Run(Cmd::SavedTimesDialog);

        // The user-defined body's window stays open beside the orrery, which previews it.
        Run(Cmd::MenuSolarSystem);
        Run(Cmd::UserPlanets);
        // This window isn't modal, so the poller doesn't report it and the "dialog" line is
        // written here. If it isn't found, the whole block is skipped and the test misses that
        // line.
        if (auto* dialog = dynamic_cast<CSolarOrbitDlg*>(VisibleTopLevel("Dialog130"))) {
            report_.Line("dialog", "Dialog130");
            TypeText(dialog->Control(SolarOrbitDlgId::kName), "E2E Comet");
            Wait(500);
            Click(dialog->Control(SolarOrbitDlgId::kSave));
            Wait(300);
            Click(dialog->Control(SolarOrbitDlgId::kClose));
        }
        Wait(300);

        Run(Cmd::MenuEarthGlobe);
        // Registered ahead for all three, whichever of them open as modal windows; the test is
        // content with either Dialog171 or Dialog168. A handler that isn't needed just stays in
        // the map.
        for (const char* name : {"Dialog170", "Dialog171", "Dialog168"})
            modals_.Expect(name, [](QWidget* dialog) { CloseSoon(dialog); });
        Run(Cmd::ChooseSatellites);
        if (QWidget* selection = VisibleTopLevel("Dialog170")) {  // shown without blocking
            report_.Line("dialog", "Dialog170");
            Wait(300);
            selection->close();
        }
        Run(Cmd::DefaultSatelliteOptions);
        Run(Cmd::ShowAllSatellites);
        Wait(300);

        // The update asks the service first; whatever it answers, the window closes
        // without loading anything.
        modals_.Expect("Dialog172", [this](QWidget* dialog) {
            QPointer<QWidget> guard(dialog);
            // The handler returns at once so the dialog can go on working. The status is read just
            // before Cancel, while the label still exists.
            QTimer::singleShot(1500, dialog, [this, guard] {
                if (!guard)
                    return;
                if (auto* status =
                        guard->findChild<QLabel*>("control" + QString::number(CSatFileDownloadRules::IDC_STATUS)))
                    report_.Line("update-status", status->text().toStdString());
                Click(guard->findChild<QPushButton*>("IDCANCEL"));
            });
        });
        Run(Cmd::UpdateSatelliteData);

        modals_.Expect("About Kestrine", [](QWidget* dialog) { CloseSoon(dialog); });
        Run(Cmd::About);
        Wait(300);
    }

    class PaintCounter : public QObject {
    public:
        PaintCounter(QWidget& widget, int& count) : widget_(widget), count_(count) { widget_.installEventFilter(this); }
        ~PaintCounter() override { widget_.removeEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++count_;
            // False passes the event on, so the view still paints.
            return false;
        }

    private:
        QWidget& widget_;
        int& count_;
    };

    CKestrineApp& app_;
    Report& report_;
    ModalHandler& modals_;
};

}  // namespace

int RunDrivenProgram(int argc, char** argv, const std::string& script, const std::string& reportPath)
{
    Report report(reportPath);
    // As main() does it.
    CKestrineApp app(argc, argv);
    // Made after the application, which its timer needs, and before InitInstance(), which may
    // already open modal windows that need an answer.
    ModalHandler modals(report);
    report.Line("start", script);
    if (!app.InitInstance()) {
        report.Line("init-failed");
        return 1;
    }
    report.Line("started");
    Driver driver(app, report, modals);
    // Fires once exec() is running, so the script's exit command has a loop to end. The references
    // stay valid because exec() returns before these locals go. Any script name other than the two
    // tested runs Restart().
    QTimer::singleShot(0, &app, [&] {
        if (script == "exercise")
            driver.Exercise();
        else if (script == "display-lost")
            driver.LoseDisplay();
        else
            driver.Restart();
    });
    const int exitCode = app.exec();
    const int result = app.ExitInstance(exitCode);
    // Messages still waiting in the sink get the same key as those shown in a box, so the test for
    // a quiet second start catches both.
    for (const std::string& text : MessageSink::Pending())
        report.Line("message", text);
    report.Line("ended", std::to_string(result));
    return result;
}
