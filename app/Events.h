#pragma once
// `rickshaw events`: lists the analytics journal, one event a line.

#include <string>

namespace rickshaw::app {

// Prints "<time>  <event>" for each journal line; returns the process exit code.
int listEvents(const std::string& path);

}  // namespace rickshaw::app
