#pragma once

// Plugs the subsystems' commands and steps into the main window (the composition root).
void registerMainWindowHooks();
