#pragma once
// `rickshaw`'s command line: its options and commands, parsed and then run.

namespace rickshaw::app {

// parseOnly stops after the parse and the options' own checks, before any command runs (the
// command-line fuzzer feeds it every kind of argument list).
enum class CommandLineRun { whole, parseOnly };

// The exit code: 0 done (or, parsing only, a command line the game would run), 2 a bad command
// line or bad input, 1 a failed check or run.
int runCommandLine(int argc, char** argv, CommandLineRun run);

}  // namespace rickshaw::app
