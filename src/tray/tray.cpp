#include "tray/tray.h"

#include "tray/tray_handlers.h"

namespace lumaquill::tray {

namespace {
constexpr const char* main_window_label = "main";
}

Result<void> init(const std::shared_ptr<AppHandle>& app) {
  // The handlers keep a weak reference: the shell owns the tray item and outlives no handle.
  std::weak_ptr<AppHandle> weak_app = app;
  TrayConfig config;
  config.id = "main";
  config.tooltip = "LumaQuill";
  config.menu = {{"open", "Open"}, {"", ""}, {"quit", "Quit"}};
  config.menu_on_left_click = false;
  config.on_menu_event = [weak_app](const std::string& entry_id) {
    if (const auto strong = weak_app.lock()) handle_menu_event(*strong, entry_id);
  };
  config.on_icon_event = [weak_app](const TrayIconEvent& event) {
    if (const auto strong = weak_app.lock()) handle_icon_event(*strong, event);
  };
  return app->create_tray(std::move(config));
}

void show_main_window(AppHandle& app) {
  const auto window = app.window(main_window_label);
  if (!window) return;
  // Order matters: focusing only works on a visible, restored window.
  window->unminimize();
  window->show();
  window->set_focus();
}

void handle_menu_event(AppHandle& app, const std::string& entry_id) {
  if (entry_id == "open") {
    show_main_window(app);
  } else if (entry_id == "quit") {
    app.exit(0);
  }
}

void handle_icon_event(AppHandle& app, const TrayIconEvent& event) {
  if (event.kind == TrayEventKind::click && event.button == MouseButton::left &&
      event.state == ButtonState::up) {
    show_main_window(app);
  }
}

}  // namespace lumaquill::tray
