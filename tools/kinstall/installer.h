// kinstall installs the kernel driver. It is run from the directory that holds the driver's INF file and the
// installation tool of the kernel-driver kit, with the rights that the tool needs. Both functions give its exit code.
#pragma once

namespace kinstall {

// Runs the tool on the INF file. 0 only when the tool ran and returned 0.
int InstallDriver();

// Tells the user that the tool was not started.
int ReportNotStarted();

}  // namespace kinstall
