// Included first into every file of the ThreadSanitizer build (LUMAQUILL_SANITIZE_THREAD).
//
// libstdc++ 12 takes a std::timed_mutex with a steady-clock deadline through
// pthread_mutex_clocklock, which the ThreadSanitizer runtime of clang 14 does not intercept: it
// sees such a lock as never taken and reports its unlock as "unlock of an unlocked mutex". Without
// this macro libstdc++ waits with pthread_mutex_timedlock instead, which it does intercept; only
// this build waits on the real-time clock then.
#include <bits/c++config.h>
#undef _GLIBCXX_USE_PTHREAD_MUTEX_CLOCKLOCK
