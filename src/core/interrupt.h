#pragma once
// SIGINT and SIGTERM as a request to stop: the handler only records the
// signal; the run checks for it where it writes and between chunks of poses,
// stops by the one error type, and its files' destructors remove what is unfinished.
namespace ostrel {

// Installs the handlers once; a second signal of either kind ends the process
// at once (the default action), for a run busy where nothing checks.
void installStopHandlers();

// The signal that asked the run to stop, or 0.
int stopSignal();

// Throws the error of a stopped run, "Interrupted by SIGINT" (status 128 + the
// signal), when one was asked for.
void throwIfStopped();

}  // namespace ostrel
