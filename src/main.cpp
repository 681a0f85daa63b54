/*
 * Entry point: passes argc and argv to run and returns its status.
 */
#include "lib.h"

int main(int argc, char* argv[]) { return lumaquill::run(argc, argv); }
