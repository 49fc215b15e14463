#pragma once
// `rickshaw events`: lists the analytics journal, one event a line.

#include <cstddef>
#include <cstdio>
#include <string>

namespace rickshaw::app {

// A journal line longer than this is passed over (an event line is under a hundred bytes).
inline constexpr std::size_t kMaxEventLineBytes = 64 * 1024;

// Prints "<time>  <event>" for each journal line, streaming, with control characters escaped;
// a line that is not an event is named on stderr and passed over. Returns the exit code: 1 when
// the journal is not a regular file or cannot be read.
int listEvents(const std::string& path);

// The same for a journal already open: `shown` names it in warnings, the events go to `out` and
// the warnings to `err`.
void listEvents(std::FILE* in, const std::string& shown, std::FILE* out, std::FILE* err);

}  // namespace rickshaw::app
