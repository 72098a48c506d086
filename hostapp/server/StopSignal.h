#pragma once
// Interrupt and terminate signals during a long verb: the first one only
// asks the running plug-in command to stop at its next package or workbook
// (so that what was written stays whole and the logs are written); a second
// one ends the process as the signal would.
namespace qh {

// Catches SIGINT and SIGTERM until the process ends.
void CatchStopSignals();
// The signal that asked to stop, or 0.
int StopSignal();
// The exit status of a process ended by signal: 128 + its number.
int StopExitStatus(int signal);
// Forgets a received signal (for tests).
void ResetStopSignal();

}  // namespace qh
