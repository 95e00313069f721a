#include <malloc.h>

#include "run.hpp"

int main(int argc, char** argv) {
  // Event texts are built on reader and pool threads and freed on the main thread; with one
  // malloc arena per thread, each arena keeps its own high-water mark and the process grows
  // for hours. Two arenas keep memory flat at full data rates.
  mallopt(M_ARENA_MAX, 2);
  return quillon::app::run(argc, argv);
}
