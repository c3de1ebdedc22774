#pragma once

// The program run as main() runs it, worked by a script instead of a person. Each line
// of the report is "key value"; it is flushed as it is written, so a run that hangs or
// crashes still tells how far it got.

#include <string>

// Scripts: "exercise" (every display mode at high speed both ways, with mouse input,
// every dialog opened and closed, a few settings changed, then File > Exit) and
// "restart" (start, look at what was read back, then File > Exit) and "display-lost"
// (the display server goes away while frames are drawn).
int RunDrivenProgram(int argc, char** argv, const std::string& script, const std::string& reportPath);
