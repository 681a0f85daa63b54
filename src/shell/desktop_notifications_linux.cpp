#include "shell/desktop_notifications.h"

// Placeholder: the D-Bus implementation replaces this file.
namespace lumaquill::shell {

DesktopNotifications::DesktopNotifications(QString app_name, QObject* parent)
    : QObject(parent), app_name_(std::move(app_name)) {}

void DesktopNotifications::show(const QString&, const QString&) {}

}  // namespace lumaquill::shell
