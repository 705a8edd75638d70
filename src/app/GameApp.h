#pragma once
#include "app/AppOptions.h"

// Builds the engine with its backends and systems, loads the splash scene and runs the frame
// loop until the player quits or a frame or time limit is reached. Returns the exit code.
int RunGame(const AppOptions& options);

// Prints the reminders scheduled in the save folder, soonest first. Returns the exit code.
int PrintNotifications(const AppOptions& options);
