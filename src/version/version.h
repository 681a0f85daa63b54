#pragma once

#include <compare>
#include <cstdint>
#include <string_view>

namespace lumaquill::version {

// major.minor.patch, compared component by component as numbers.
struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;

  auto operator<=>(const Version&) const = default;
};

// Reads a version text leniently and never fails: white space around it, leading lowercase v's and
// any "-pre-release" or "+build" suffix are dropped; of the dot-separated pieces the first three
// count, each one that is not plain ASCII digits within 64 bits (or is missing) as 0.
Version parse(std::string_view text);

}  // namespace lumaquill::version
