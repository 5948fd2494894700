#pragma once

// Every test program installs it before main (see the file); a test that
// set the signals' handlers itself puts it back with this.
void InstallCrashBacktrace();
