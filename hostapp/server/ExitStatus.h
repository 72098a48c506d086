#pragma once
// The exit statuses of every quorhost verb, named once.
namespace qh {

constexpr int cExitOk = 0;
// The verb ran and found something the user must look at (an error log
// was written, a check found diagnostics).
constexpr int cExitFindings = 1;
// Wrong usage: a one-line reason and the usage on standard error.
constexpr int cExitUsage = 2;
// The verb could not do its work: a missing or unreadable input file, a
// failed plug-in command, an output that cannot be written.
constexpr int cExitFailure = 3;

}  // namespace qh
