// Placeholder entry until the driver is written.
#include "driver.h"

int run_mode = 0;
int quv_main(int, char**) { return 0; }
