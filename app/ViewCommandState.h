#pragma once

// The view's own check and enable flags, the flag changes that its command handlers
// make before they call the document, and the rules that turn the flags into the
// check and enable state of every menu item and toolbar button.

struct CommandUi {
    bool checked = false;
    bool enabled = false;
    bool operator==(const CommandUi&) const = default;
};

struct ViewCommandState {
    int viewModeCopy = 2;            // the display mode as the view last set it
    bool positionItemsEnabled = true;
    bool reverseChecked = false, reverseEnabled = true;
    bool forwardChecked = false, forwardEnabled = true;
    bool stoppedChecked = true, stoppedEnabled = false;
    bool pauseChecked = false, pauseEnabled = false;
    bool realTimeChecked = false, realTimeEnabled = true;
    bool fasterChecked = false, fasterEnabled = false;
    bool slowerChecked = false, slowerEnabled = false;
    bool modeChecked[7] = {false, false, true, false, false, false, false};  // index = mode
    bool stackedChecked = true, lateralChecked = false;
    int galacticLevel = 0;
    bool galacticEnabled = true;
    int compassLevel = 0;
    bool compassEnabled = true;
    int skyReferenceLevel = 1;
    int solarReferenceLevel = 1;
    int earthReferenceLevel = 0;
    int planetLevel = 1;
    bool planetsEnabled = true;
    int constellationLevel = 0;
    bool constellationsEnabled = true;
    int milkyWayStarMode = 1;
    int globeFitStep = 1;
    bool lightingChecked = false, lightingEnabled = true;
    bool skyLockChecked = false;
    bool globeLockChecked = false;
    bool helpChecked = false, helpEnabled = true;
    bool viewDataChecked = true, viewDataEnabled = true;
    bool moonChecked = true;

    // Display-mode command: only this mode checked, the overlay enable flags of the
    // mode set. Full Sky leaves the flags alone when it was already checked.
    void SelectMode(int mode);

    // Run commands (before the document's clock method).
    void OnRunForward();
    void OnRunReverse();
    void OnPause();
    // After the document has set real time.
    void AfterSetToRealTime();

    // The reference-line level that the current mode edits; null in the Milky Way view.
    int* ReferenceLevelOfMode();

    // The check and enable state of a command; locationIndex is the index of the stored
    // position equal to the current location (-1 none).
    CommandUi Query(int id, int locationIndex) const;
};

// Level commands: "lines" toggles 1 and 0, "lines and labels" toggles 2 and 0, a
// toolbar cycle steps 0, 1, 2, 0.
int LinesLevel(int level);
int LabelsLevel(int level);
int CycleLevel(int level);
// Milky Way star modes 1 to 5, and the globe's three fits.
int NextStarMode(int mode);
int NextGlobeFit(int step);

// The display mode that a mode command (menu or toolbar) chooses; 0 for other commands.
int ModeOfCommand(int id);
