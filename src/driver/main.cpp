// SPDX-License-Identifier: GPL-2.0-or-later
// The process entry: everything else lives in quvcore. The run ends through
// platform_exit like every other end of the program, so the transcript is
// finished the same way whichever way the run ends.
#include "driver/driver.h"
#include "platform/platform.h"

int main(int argc, char** argv) { platform_exit(quv_main(argc, argv)); }
