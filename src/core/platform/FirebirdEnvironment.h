#pragma once

// Makes the embedded engine usable by an ordinary user and by several of our programs at once:
// a writable lock folder shared by every program of the user (FIREBIRD_LOCK), and, unless the
// user names an engine folder of their own (FIREBIRD), a private one whose configuration runs
// the embedded engine in SuperClassic mode, so that the desktop program, fedmir-cli and the
// updater can open one facility at the same time. The system's Firebird files stay untouched.
// Call once in main(), before the first database call; child processes inherit the variables.
void prepareFirebirdEnvironment();
