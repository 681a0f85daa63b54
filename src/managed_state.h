#pragma once

#include <cassert>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace lumaquill {

// The shared values of the running application, one per type, registered once at start-up and
// never replaced. Registration happens on the main thread before the first command runs, so
// lookups afterwards need no locking.
class ManagedState {
 public:
  template <typename T>
  void manage(std::shared_ptr<T> value) {
    [[maybe_unused]] const bool inserted =
        values_.emplace(std::type_index(typeid(T)), std::move(value)).second;
    assert(inserted && "each managed type is registered once");
  }

  // The registered value of type T, or nullptr.
  template <typename T>
  std::shared_ptr<T> get() const {
    const auto found = values_.find(std::type_index(typeid(T)));
    if (found == values_.end()) return nullptr;
    return std::static_pointer_cast<T>(found->second);
  }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace lumaquill
