/*
 * Passes the arguments after the program name, with the standard streams, to Run.
 */
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return tessaly::cli::Run(arguments, std::cout, std::cerr);
}
