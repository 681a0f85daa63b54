/*
 * Tests two things about the tray layer. First, how `icon_event_for` turns each Qt activation
 * reason into a core `TrayIconEvent`, or into none. Second, how `create_system_tray` builds a tray
 * item from a `TrayConfig`. The second test parents the item to a `QObject`, finds it again by the
 * config's id, and checks its tooltip and menu. It then fires menu actions and activations to see
 * them reach the config's two callbacks in the order they were fired.
 */
#include "shell/tray/system_tray.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace lumaquill::shell {
namespace {

// One activation reason and the event it must map to. An empty `event` means the reason must be
// dropped. `name` becomes the generated test's suffix.
struct ReasonCase {
  const char* name;
  QSystemTrayIcon::ActivationReason reason;
  std::optional<TrayIconEvent> event;
};

class TrayActivation : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(TrayActivation, MapsToTheCoreEvent) {
  const auto event = icon_event_for(GetParam().reason);
  // Presence is asserted first so the test stops before dereferencing an empty optional in the
  // `Unknown` case.
  ASSERT_EQ(event.has_value(), GetParam().event.has_value());
  if (!event) return;
  EXPECT_EQ(event->kind, GetParam().event->kind);
  EXPECT_EQ(event->button, GetParam().event->button);
  EXPECT_EQ(event->state, GetParam().event->state);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, TrayActivation,
    ::testing::Values(
        ReasonCase{"Trigger", QSystemTrayIcon::Trigger,
                   TrayIconEvent{TrayEventKind::click, MouseButton::left, ButtonState::up}},
        ReasonCase{"DoubleClick", QSystemTrayIcon::DoubleClick,
                   TrayIconEvent{TrayEventKind::double_click, MouseButton::left, ButtonState::up}},
        ReasonCase{"MiddleClick", QSystemTrayIcon::MiddleClick,
                   TrayIconEvent{TrayEventKind::click, MouseButton::middle, ButtonState::up}},
        ReasonCase{"Context", QSystemTrayIcon::Context,
                   TrayIconEvent{TrayEventKind::click, MouseButton::right, ButtonState::up}},
        ReasonCase{"Unknown", QSystemTrayIcon::Unknown, std::nullopt}),
    [](const ::testing::TestParamInfo<ReasonCase>& param_info) {
      // Each case's name is used as the test name, such as
      // `Reasons/TrayActivation.MapsToTheCoreEvent/Trigger`.
      return std::string(param_info.param.name);
    });

TEST(SystemTray, BuildsTheItemAndRoutesItsEvents) {
  std::vector<std::string> menu_events;
  std::vector<TrayIconEvent> icon_events;
  TrayConfig config;
  config.id = "main";
  config.tooltip = "Tip";
  // The middle entry, with an empty id and label, must become a separator, as `actions[1]` is
  // checked below.
  config.menu = {{"open", "Open"}, {"", ""}, {"quit", "Quit"}};
  config.on_menu_event = [&](const std::string& id) { menu_events.push_back(id); };
  config.on_icon_event = [&](const TrayIconEvent& event) { icon_events.push_back(event); };

  // The tray is built as a child of `owner`. It is found below by its object name, which must
  // equal `config.id`.
  QObject owner;
  // No tray host runs here: the item is built all the same.
  ASSERT_TRUE(create_system_tray(std::move(config), QIcon(), &owner).ok());
  auto* tray = owner.findChild<QSystemTrayIcon*>("main");
  ASSERT_NE(tray, nullptr);
  EXPECT_EQ(tray->toolTip(), "Tip");

  const auto actions = tray->contextMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[0]->text(), "Open");
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "Quit");
  // Quit is fired before Open, so the recorded order proves each action reports its own id in
  // firing order, not menu order.
  actions[2]->trigger();
  actions[0]->trigger();
  EXPECT_EQ(menu_events, (std::vector<std::string>{"quit", "open"}));

  emit tray->activated(QSystemTrayIcon::Trigger);
  // `Unknown` maps to no event, so only the `Trigger` activation must reach `on_icon_event`.
  emit tray->activated(QSystemTrayIcon::Unknown);
  ASSERT_EQ(icon_events.size(), 1u);
  EXPECT_EQ(icon_events[0].button, MouseButton::left);
  EXPECT_FALSE(tray->contextMenu()->isVisible()) << "a left click must not open the menu";
}

}  // namespace
}  // namespace lumaquill::shell
