#pragma once

// The toolbar's pictures, drawn by the program itself when the toolbar is made.

#include <QIcon>

QIcon ToolbarIcon(int commandId);
