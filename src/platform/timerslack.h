// How late the system may wake the process from a sleep. A program that
// sleeps through the short pauses of the radio protocol asks for wake-ups
// on time, so that thousands of 2 ms pauses do not each grow by the
// default slack.
#pragma once

namespace platform {

// Makes sleeps of this process end as close to their time as the system
// can (a slack of one nanosecond instead of the default 50 microseconds).
void preciseSleeps();

} // namespace platform
