// Keys typed before a question was asked: a terminal's pending input
// thrown away, so that an Enter pressed early (while a radio was still
// being written) is not taken as the answer to the next prompt.
#pragma once
#include <cstdio>

namespace platform {

// When `in` reads from a terminal: what its buffer and the terminal hold
// unread is discarded. Input from a file or a pipe is left alone (a script
// gives its answers ahead).
void discardTypeahead(std::FILE* in);

} // namespace platform
