// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// velmora-camera-run's options as its --help lists them and as README.md's
// table of the command's options lists them: the same options, in the same
// order, with the same meaning and default.  The help is written from the
// parser's own table, so a README row that drifts from the command fails
// here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support/build_paths.h"
#include "tools/camera_run/run_options.h"

namespace velmora::tools {
namespace {

using OptionLines = std::vector<std::pair<std::string, std::string>>;

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Markdown's code marks and escaped bars are how the README writes the
// text, not part of it.
std::string plainMarkdown(const std::string& cell) {
  std::string plain;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '`') continue;
    if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == '|') continue;
    plain += cell[i];
  }
  return trimmed(plain);
}

// The cells of a table row "| a | b |"; a bar escaped as \| stays in its cell.
std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::string cell;
  for (size_t i = 1; i < row.size(); ++i) {
    if (row[i] == '|' && row[i - 1] != '\\') {
      out.push_back(plainMarkdown(cell));
      cell.clear();
    } else {
      cell += row[i];
    }
  }
  return out;
}

// The rows of README.md's table whose header is "| option | meaning (default) |".
OptionLines readmeTable() {
  std::ifstream readme(build_paths::readme());
  OptionLines rows;
  bool inTable = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| option | meaning (default) |") {
      inTable = true;
      std::getline(readme, line);  // the alignment row
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    const std::vector<std::string> row = cells(line);
    if (row.size() != 2) {
      ADD_FAILURE() << "a row of two cells expected: " << line;
      continue;
    }
    rows.emplace_back(row[0], row[1]);
  }
  return rows;
}

// "  --name ARG   meaning" lines of the help, a meaning wrapped onto lines
// of its own joined back with single spaces.
OptionLines helpOptions(const std::string& help) {
  constexpr size_t kMeaningColumn = 24;
  OptionLines options;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  --", 0) == 0) {
      const size_t gap = line.find("  ", 2);
      const std::string usage = trimmed(line.substr(0, gap));
      const std::string meaning = gap == std::string::npos ? "" : trimmed(line.substr(gap));
      options.emplace_back(usage, meaning);
    } else if (!options.empty() && line.rfind(std::string(kMeaningColumn, ' '), 0) == 0) {
      std::string& meaning = options.back().second;
      meaning += (meaning.empty() ? "" : " ") + trimmed(line);
    }
  }
  return options;
}

TEST(HelpOptionsTest, TheReadmeTableListsWhatHelpPrints) {
  const OptionLines readme = readmeTable();
  const OptionLines help = helpOptions(helpText(RunOptions{}));
  ASSERT_FALSE(readme.empty()) << "no option table in " << build_paths::readme();
  EXPECT_EQ(readme, help);
}

}  // namespace
}  // namespace velmora::tools
