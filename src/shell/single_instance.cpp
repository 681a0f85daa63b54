#include "shell/single_instance.h"

// Placeholder: the local-socket implementation replaces this file.
namespace lumaquill::shell {

SingleInstance::Role SingleInstance::claim(const QString&, const QStringList&, const QString&,
                                           std::unique_ptr<SingleInstance>& instance) {
  instance = std::make_unique<SingleInstance>();
  return Role::primary;
}

}  // namespace lumaquill::shell
