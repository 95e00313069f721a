#include "run.hpp"

int main(int argc, char** argv) { return quillon::app::run(argc, argv); }
