#pragma once

namespace lumaquill {

// Starts LumaQuill: single-instance check, shell services, main window, setup step, event loop.
// Returns the process exit status. Main thread only; called once, from main().
int run(int argc, char* argv[]);

}  // namespace lumaquill
