#pragma once

#include <string>

namespace lumaquill::models {

// A word as it arrives to be stored: from the add form or from an imported file's row.
struct NewWord {
  std::string word;
  std::string meaning;
  std::string topic;

  bool operator==(const NewWord&) const = default;
};

}  // namespace lumaquill::models
