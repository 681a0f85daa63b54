/*
 * Builds the tray item from a TrayConfig: tooltip, optional icon, and a context menu whose entries
 * report their id to config.on_menu_event. Activations go through icon_event_for to
 * config.on_icon_event, after an optional menu popup on a left click. The callbacks are copied
 * into the connections, so `config` need not outlive the call.
 */
#include "shell/tray/system_tray.h"

#include <QCursor>
#include <QMenu>

namespace lumaquill::shell {

namespace {

QMenu* build_menu(const TrayConfig& config, QSystemTrayIcon* tray) {
  auto* menu = new QMenu;  // a QWidget cannot be a child of the tray item; it dies with it
  QObject::connect(tray, &QObject::destroyed, menu, &QObject::deleteLater);
  for (const auto& entry : config.menu) {
    // An entry with an empty id becomes a separator, and its text is ignored.
    if (entry.id.empty()) {
      menu->addSeparator();
      continue;
    }
    auto* action = menu->addAction(QString::fromStdString(entry.text));
    // The lambda copies the callback and the id. With `tray` as context, the connection ends when
    // the tray item is destroyed.
    QObject::connect(action, &QAction::triggered, tray,
                     [on_menu_event = config.on_menu_event, id = entry.id] {
                       if (on_menu_event) on_menu_event(id);
                     });
  }
  return menu;
}

}  // namespace

std::optional<TrayIconEvent> icon_event_for(QSystemTrayIcon::ActivationReason reason) {
  // Qt reports clicks once, on release; the host shows the attached menu itself on Context.
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return TrayIconEvent{TrayEventKind::click, MouseButton::left, ButtonState::up};
    case QSystemTrayIcon::DoubleClick:
      return TrayIconEvent{TrayEventKind::double_click, MouseButton::left, ButtonState::up};
    case QSystemTrayIcon::MiddleClick:
      return TrayIconEvent{TrayEventKind::click, MouseButton::middle, ButtonState::up};
    case QSystemTrayIcon::Context:
      return TrayIconEvent{TrayEventKind::click, MouseButton::right, ButtonState::up};
    // Unknown falls through to nullopt, so the core hears nothing.
    case QSystemTrayIcon::Unknown:
      break;
  }
  return std::nullopt;
}

Result<void> create_system_tray(TrayConfig config, const QIcon& icon, QObject* owner) {
  auto* tray = new QSystemTrayIcon(owner);
  tray->setObjectName(QString::fromStdString(config.id));
  tray->setToolTip(QString::fromStdString(config.tooltip));
  if (!icon.isNull()) tray->setIcon(icon);
  auto* menu = build_menu(config, tray);
  tray->setContextMenu(menu);

  QObject::connect(
      tray, &QSystemTrayIcon::activated, tray,
      [menu, menu_on_left_click = config.menu_on_left_click,
       on_icon_event = config.on_icon_event](QSystemTrayIcon::ActivationReason reason) {
        // The menu pops up at the cursor, and the click is still passed on below.
        if (menu_on_left_click && reason == QSystemTrayIcon::Trigger) {
          menu->popup(QCursor::pos());
        }
        const auto event = icon_event_for(reason);
        if (event && on_icon_event) on_icon_event(*event);
      });
  tray->show();
  return {};
}

}  // namespace lumaquill::shell
