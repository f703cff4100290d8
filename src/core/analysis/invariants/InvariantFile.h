#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/invariants/T2DMatrix.h"

namespace tessaly::invariants {

// The grid that shows a matrix: one fixed row of column labels, one fixed
// column of row labels (the corner empty), and every entry in the general
// number format. Rows are grid rows.
std::vector<std::vector<std::string>> GridCells(const T2DMatrix& matrix);

// The grid as text, one line per grid row ending with `lineEnd`: each cell
// right-aligned in 8 characters (a longer cell is written whole), with no
// separator between cells.
std::string GridText(const T2DMatrix& matrix, std::string_view lineEnd);

// The ".imf" file: two comment lines, an empty line, then the grid, CR LF.
std::string InvariantFileText(const T2DMatrix& matrix);

// The name a saved matrix gets: ".imf" appended when the file name holds no
// ".".
std::filesystem::path WithInvariantExtension(const std::filesystem::path& path);

// Writes the file atomically. Raises text::TextFileError.
void SaveInvariantFile(const std::filesystem::path& path, const T2DMatrix& matrix);

}  // namespace tessaly::invariants
