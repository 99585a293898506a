// The exit record: a file in which the run-time writes its exit code as it ends, when
// whoever started it asked for one with the environment variable ZARNIK_EXIT_RECORD
// (bin/zarnik run does). A process that ends without writing it was killed or
// crashed, which its exit code alone may not tell (a process ended from outside under
// Wine reports 0).
#pragma once

namespace zarnik {

// Reads and removes the request, so that programs the script starts do not answer it.
void takeExitRecordRequest();

// Writes the exit code to the requested file; allocates nothing (the out-of-memory
// exit calls it too).
void writeExitRecord(int exitCode);

}  // namespace zarnik
