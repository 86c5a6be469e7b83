#pragma once

// Makes the embedded engine usable by an ordinary user: its lock folder must be writable.
// Call once in main(), before the first database call.
void prepareFirebirdEnvironment();
