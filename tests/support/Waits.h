#pragma once
// How long a test waits for what happens outside its own code: another process (Xvfb,
// openbox, the X tools, the program a test starts, a launcher), the X server's and the window
// manager's answers, a socket's end. Every such wait ends as soon as its condition holds, so
// this figure only stops a wait for something that never comes: it is long, so that a loaded
// machine (load 30 on eight cores) never fails a test, and short enough that a failing wait
// still ends within ctest's 300 s for one test.

namespace testing_support {

inline constexpr int OutsideWaitMs = 120000;

} // namespace testing_support
