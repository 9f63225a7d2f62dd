#pragma once

// What every Quick Test program of the interface runs with: the interface
// fonts are known before the application exists, rendering is software and
// offscreen, QML modules are imported from the resources, and accessibility
// may be switched on, as an assistive tool would, so that the tests see what
// such a tool is told. Each program's main imports its static QML plugins,
// may start what its tests need, then calls `run`.

namespace tavrel::quick_tests {

struct Options {
  bool accessible = false;
};

// Sets the process's fonts, platform and graphics; call first in main.
void prepare();

// Runs the Quick Tests of the program named `name`.
int run(int argc, char** argv, const char* name, Options options = {});

}  // namespace tavrel::quick_tests
