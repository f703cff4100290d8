#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessaly::performance {

class CalcEngine;

// The "Results" page's text after a run, one string per line: the visible
// items in groups of four against the first argument, or, with a second
// argument, one table per item.
std::vector<std::string> OneDimensionalListing(const CalcEngine& engine, const std::string& argument1,
                                               const std::vector<double>& values1);
std::vector<std::string> TwoDimensionalListing(const CalcEngine& engine, const std::string& argument1,
                                               const std::vector<double>& values1, const std::string& argument2,
                                               const std::vector<double>& values2);

// Writes listing lines to a file, CR LF; ".txt" is added to a name without ".".
void SaveListingFile(std::filesystem::path path, const std::vector<std::string>& lines);

}  // namespace tessaly::performance
