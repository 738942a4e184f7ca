// The process entry: everything else lives in quvcore.
#include "driver/driver.h"

int main(int argc, char** argv) { return quv_main(argc, argv); }
