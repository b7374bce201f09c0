/*
 * Hands the command line to runMain, whose result becomes the exit status.
 */
#include "app/run.h"

int main(int argc, char** argv) {
  return yule::runMain(argc, argv);
}
