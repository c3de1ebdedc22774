// Writes the two help documents of the program as PDF files:
//   "Varnholt Quenlith Quick User Guide V2-6-3.pdf"
//   "Release Notes - Varnholt Quenlith V2-6-3.pdf"
// into the folder given as the only argument. The text is kept here, as HTML, and set
// with Qt's text layout in DejaVu Sans. The creation date inside each file is fixed, so
// the same source gives the same bytes.
//
//   helpdocs_generator "Quenlith Data"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// WritePdf puts this in front of each body. Sizes are in points, so the text keeps its printed
// size if the writer's resolution changes. Qt's rich text understands a subset of HTML and CSS,
// which limits what can be used here and in the two texts below.
const char* kStyle = R"(
<style>
h1 { font-size: 20pt; color: #1c2f5a; }
h2 { font-size: 13pt; color: #1c2f5a; margin-top: 14px; }
p, li { font-size: 10pt; }
td { font-size: 10pt; padding: 2px 6px; }
.small { font-size: 8.5pt; color: #555555; }
</style>)";

// In this raw string, quotes and line breaks stand as typed, but a closing parenthesis directly
// followed by a double quote would end it. In the menu item "Viewing Position(s)..." the dots keep
// the two apart.
const char* kGuide = R"(
<h1>Varnholt Quenlith 2.6.3<br>Quick User Guide</h1>
<p>Varnholt Quenlith shows the sky, the solar system, the Milky Way and the Earth with its
artificial satellites as they are at one simulated moment, seen from one place that you
choose. The moment runs on by itself: in real time when the program starts, and faster,
slower or backwards when you ask for it.</p>

<h2>The window</h2>
<p>The window has a menu bar, a toolbar below it and one large view. The view shows one
of six display modes at a time. Choose them from the menus or from the six view buttons
in the middle of the toolbar:</p>
<table>
<tr><td><b>Full Sky View</b></td><td>the whole sky as a rectangular chart, right ascension across and declination up and down</td></tr>
<tr><td><b>Sky Dome View</b></td><td>the sky above your horizon as a disc, the zenith in the middle</td></tr>
<tr><td><b>Solar System View</b></td><td>an orrery of the Sun, the planets and bodies that you add yourself</td></tr>
<tr><td><b>Milky Way View</b></td><td>our galaxy from above and from the side, with the chosen stars marked</td></tr>
<tr><td><b>Earth - Full Surface View</b></td><td>a world map with day and night, the Sun's and the Moon's ground points and satellites</td></tr>
<tr><td><b>Earth - Globe View</b></td><td>the Earth as a globe, with the same layers</td></tr>
</table>
<p>A text panel in the corner lists the time, the place, the speed and what you have
selected. "Display View Data" in the view menus turns it on and off.</p>

<h2>Running the clock</h2>
<p>The Speed menu and the toolbar run the simulation forward or in reverse, pause it,
and make it faster or slower. "Speed Up Simulation" and "Slow Simulation Down" change
the speed in small steps, the "A Lot" commands in large ones; the fastest speed is fifty
million times real time. The two preset speeds suit the motion of the inner and of the
outer planets; they also lock the sky view to its current celestial direction.
"Real Time" in the Time menu (the left-most toolbar button) brings back the present
moment at normal speed.</p>

<h2>Mouse and keyboard</h2>
<ul>
<li><b>Drag</b> with the left button to turn the view: in the sky views you move your
place on the Earth (up and down changes the latitude, sideways the longitude); in the
solar-system view you tilt and spin the orrery; in the Milky Way and Earth views you pan
the picture.</li>
<li><b>Drag with the right button</b> to turn twenty times more finely.</li>
<li><b>Wheel</b>: zoom the solar-system, Milky Way and Earth views.</li>
<li><b>Shift + click</b> a star in a sky view, or a satellite in an Earth view, to select
it; its details appear in the text panel. Shift + click on an empty part of the sky clears
the selection. While Shift is held the cursor changes to show that a click will pick.</li>
<li>With constellation lines shown, a click on a constellation selects it.</li>
</ul>
<p>While you hold a mouse button down in a running view the clock waits; when you let go
it catches up with the time that passed.</p>

<h2>Overlays</h2>
<p>The sky views can show equatorial, compass and galactic reference lines, planet
locators and names, constellation lines and names and the colour of the sky at twilight
("Show Atmospheric Lighting"). Each overlay has a "lines" item and a "lines and labels"
item in the menu; the toolbar buttons step through off, lines, and lines with labels.
"Lock View To Current Celestial Direction" keeps the same stars overhead while time runs:
your longitude then turns with the sky.</p>

<h2>Places and times</h2>
<p>The Position menu lists your stored viewing positions; "Add/Modify/Delete Stored
Viewing Position(s)..." edits them. The Time menu lists the saved view times and, under
"Total/Annular Solar Eclipses", the central solar eclipses from 1992 to 2060. Choosing an
eclipse sets the clock to its greatest eclipse and shows its path in the Earth views.</p>

<h2>Satellites</h2>
<p>The Earth views show the satellites you choose: "Predefined Satellite Displays" offers
ready-made groups such as the space stations, the navigation constellations and the
geostationary weather satellites; "Choose Satellites to Show/Hide..." picks any satellite
of the catalogue. "Update Satellite Data..." in the File menu fetches newer orbital
elements over a secure connection.</p>

<h2>Options</h2>
<p>File &gt; Options... opens the Display Options Dialog: distances in kilometers or
miles, right ascensions in hours, minutes and seconds, in degrees, minutes and seconds or
in decimal degrees, and all other angles in degrees, minutes and seconds or in decimal
degrees. The choice is used at once.</p>

<h2>Your files</h2>
<p>The program keeps your settings in the folder
<i>~/.config/Varnholt Mfg/VarnholtQuenlith</i> (or below <i>$XDG_CONFIG_HOME</i> when it
is set): Options.txt (the options above and the display mode in which the program opens),
Locations_V2.txt (your viewing positions), Times.txt (your saved times) and
UserDefinedPlanets.txt (the bodies you added). They are plain UTF-16 text and are written
when the program closes. Satellite data lives in <i>~/.local/share/Varnholt
Mfg/VarnholtQuenlith</i>.</p>
)";

// Some facts here also stand in the guide, among them the six display modes, the top speed, the
// eclipse years and the settings folder, so a change to one text needs a look at the other. The
// version appears in both texts as 2.6.3 and in the file names in main as V2-6-3.
const char* kNotes = R"(
<h1>Varnholt Quenlith 2.6.3<br>Release Notes</h1>

<h2>About this release</h2>
<p>Version 2.6.3 is the first release of Varnholt Quenlith for the Linux desktop. It runs
on Qt 6 and draws every frame on a render thread of its own, so the window stays
responsive while the sky turns.</p>

<h2>What it offers</h2>
<ul>
<li>Six display modes: Full Sky, Sky Dome, Solar System, Milky Way, Earth full surface and
Earth globe.</li>
<li>A simulation clock that runs forward or backward from real time up to fifty million
times real time, with pause, small and large speed steps and two preset speeds for
planetary motion.</li>
<li>Stars, constellation figures and names, equatorial, compass and galactic reference
lines, planet locators and atmospheric lighting in the sky views.</li>
<li>An orrery of the planets with user-defined bodies in solar orbit.</li>
<li>Central solar eclipses from 1992 to 2060 with their paths on the Earth.</li>
<li>Satellites from the latest orbital elements, with ground tracks, orbit tracks and
visibility circles, and seventeen predefined satellite displays.</li>
<li>Display options for distances and angle formats, kept between runs.</li>
</ul>

<h2>Changes for the Linux desktop</h2>
<ul>
<li>Settings live in <i>~/.config/Varnholt Mfg/VarnholtQuenlith</i> and satellite data in
<i>~/.local/share/Varnholt Mfg/VarnholtQuenlith</i> (the XDG folders when they are set).
If the settings folder cannot be made, the program says so once and writes nothing
elsewhere.</li>
<li>A drag now ends properly when the mouse button is released outside the window; the
clock no longer stays held.</li>
<li>The two preset speeds lock the view and the lock command shows it, so a later unlock
returns you to the place you started from.</li>
<li>Options.txt is written from the options in force; a cancelled Options dialog leaves
it unchanged.</li>
<li>Dragging far beyond the window keeps the longitude within plus or minus 180 degrees.</li>
<li>Help documents and web pages open with the desktop's default viewer and browser.</li>
</ul>

<h2>Known limitations</h2>
<ul>
<li>The settings files are UTF-16 text with Windows line ends, as in earlier versions;
edit them with an editor that keeps that encoding.</li>
</ul>
<p class="small">Varnholt Mfg.</p>
)";

// Works in two passes: Qt prints the laid-out HTML to path, then the finished file is read back,
// patched in memory and written again in full. An existing file at path is replaced. The body must
// be UTF-8, and a QGuiApplication must exist because the layout needs fonts.
bool WritePdf(const QString& path, const QString& title, const char* body)
{
    {
        // The writer lives in its own block so that it is destroyed, and its output complete,
        // before the same path is opened for reading below.
        QPdfWriter writer(path);
        writer.setTitle(title);
        writer.setCreator("Varnholt Quenlith help generator");
        // Resolution and page layout have to be set before printing, since the text is fitted to
        // them. A4 less the 18 mm margins leaves 174 by 261 mm, about 2055 by 3083 dots at 300
        // dpi.
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
        QTextDocument doc;
        // Applies wherever the style sheet sets no font or size of its own. If DejaVu Sans is not
        // installed Qt substitutes another font, and the line breaks and bytes of the file change
        // with it.
        doc.setDefaultFont(QFont("DejaVu Sans", 10));
        // The style comes first so that its rules are known when the body is parsed.
        doc.setHtml(QString(kStyle) + QString::fromUtf8(body));
        // The document has no page size of its own, so print breaks a copy of it into pages that
        // fit the writer.
        doc.print(&writer);
    }

    // Fix the creation date so the file does not change from run to run. The
    // replacement has the same length, so the cross-reference offsets stay right.
    QFile file(path);
    // print returns no result, so a target folder that does not exist is noticed here, when there
    // is no file to read.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    // A PDF date is "D:" followed by 14 digits for year, month, day, hour, minute and second, then
    // the offset from UTC. Just the 14 digits are replaced; the offset stays as Qt wrote it.
    const QByteArray key = "/CreationDate (D:";
    const qsizetype at = bytes.indexOf(key);
    // indexOf gives -1 when the key is absent. The bytes then go back unchanged, and the function
    // can still return true.
    if (at >= 0)
        bytes.replace(at + key.size(), 14, "20261216000000");
    // Opening with Truncate empties the file, so from here until the write the document exists
    // only in bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // write returns -1 on an error and may return a short count, and both compare unequal to the
    // size.
    return file.write(bytes) == bytes.size();
}

}  // namespace

// The order matters: check the argument, restart with a fixed hash seed if needed, set the
// environment, and only then create the Qt application. The exit code is 0 on success, 2 for wrong
// usage and 1 for any other failure reported here.
int main(int argc, char** argv)
{
    // argc counts the program name too, so 2 means exactly one folder. The restart below passes
    // argv on unchanged, so the second run passes this test as well.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    // Qt reads the hash seed before main runs, so a fixed seed (which keeps the fonts
    // and objects of the file in one order) needs a fresh start of the process.
    const char* seed = std::getenv("QT_HASH_SEED");
    // The restarted process finds the seed already set to "0" and skips this block, so there is
    // one restart at most. A caller who sets the variable to "0" avoids even that.
    if (!seed || std::strcmp(seed, "0") != 0) {
        setenv("QT_HASH_SEED", "0", 1);
        // This link names the running executable itself, so the restart works whatever path or
        // search the program was started by. On success execv does not return; the two lines after
        // it run only when it fails.
        execv("/proc/self/exe", argv);
        std::perror("execv");
        return 1;
    }
    // Set before the application object, which chooses its platform when it is built. It replaces
    // the caller's value, so the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Keeps the UTC offset that follows the patched digits in the PDF date from depending on the
    // machine's time zone.
    qputenv("TZ", "UTC");
    // Needed for the font system alone; no event loop is run.
    QGuiApplication app(argc, argv);
    // The folder must already exist, since nothing here creates it.
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // The && stops at the first failure: if the guide cannot be written the notes are not tried,
    // and if the notes fail the finished guide stays in the folder.
    const bool ok =
        WritePdf(folder + "/Varnholt Quenlith Quick User Guide V2-6-3.pdf",
                 "Varnholt Quenlith Quick User Guide", kGuide) &&
        WritePdf(folder + "/Release Notes - Varnholt Quenlith V2-6-3.pdf",
                 "Release Notes - Varnholt Quenlith", kNotes);
    if (!ok) {
        std::fprintf(stderr, "could not write the help documents into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
