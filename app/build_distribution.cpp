/*
 * Returns the packaging name, "development" unless the build defines QUILLON_DISTRIBUTION.
 */
#include "build_facts.hpp"

#ifndef QUILLON_DISTRIBUTION
#define QUILLON_DISTRIBUTION "development"
#endif

namespace quillon::app {

const char* build_distribution() { return QUILLON_DISTRIBUTION; }

}  // namespace quillon::app
