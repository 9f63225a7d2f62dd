/*
 * Passes the command line to start() and exits with its result.
 */
#include "runner/runner_start.h"

int main(int argc, char** argv) { return tavrel::runner::start(argc, argv); }
