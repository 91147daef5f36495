#pragma once

namespace korvat {

// The error of the system call that just failed, as an errno number (which
// FileFaults and systemErrorText read): errno itself on Unix; on Windows
// GetLastError() mapped to the nearest errno number.
int lastSystemError();

}  // namespace korvat
