/*
 * Tests the tray module against a fake app handle that records each call it receives as a string.
 * Init builds the tray item and wires its menu callback, icon events and menu ids lead to bringing
 * the main window forward, and showing does nothing when no main window exists.
 */
#include <gtest/gtest.h>

#include "fake_app_handle.h"
#include "tray/tray.h"
#include "tray/tray_handlers.h"

namespace lumaquill {
namespace {

using testing::FakeAppHandle;

// The three calls, in this order, that bringing the main window forward records on the fake.
const std::vector<std::string> shows_main = {"main.unminimize", "main.show", "main.set_focus"};

TEST(TrayInit, BuildsTheItemWithOpenSeparatorQuit) {
  auto app = std::make_shared<FakeAppHandle>();
  ASSERT_TRUE(tray::init(app).ok());
  EXPECT_EQ(app->tray.id, "main");
  EXPECT_EQ(app->tray.tooltip, "LumaQuill");
  EXPECT_FALSE(app->tray.menu_on_left_click);
  ASSERT_EQ(app->tray.menu.size(), 3u);
  EXPECT_EQ(app->tray.menu[0].id, "open");
  EXPECT_EQ(app->tray.menu[0].text, "Open");
  // An empty id marks the separator between the two entries.
  EXPECT_TRUE(app->tray.menu[1].id.empty());
  EXPECT_EQ(app->tray.menu[2].id, "quit");
  EXPECT_EQ(app->tray.menu[2].text, "Quit");

  // Invoking the stored callback directly checks that init wired it to the menu handling, where
  // "quit" ends the app with code 0.
  app->tray.on_menu_event("quit");
  EXPECT_EQ(app->calls(), std::vector<std::string>{"exit 0"});
}

struct IconCase {
  TrayIconEvent event;
  bool shows;
};

class TrayIconEvents : public ::testing::TestWithParam<IconCase> {};

// Each case feeds one event; only a left-button release on a plain click is expected to record the
// show sequence, every other case nothing.
TEST_P(TrayIconEvents, OnlyLeftButtonUpShowsTheMainWindow) {
  FakeAppHandle app;
  tray::handle_icon_event(app, GetParam().event);
  EXPECT_EQ(app.calls(), GetParam().shows ? shows_main : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, TrayIconEvents,
    ::testing::Values(
        IconCase{{TrayEventKind::click, MouseButton::left, ButtonState::up}, true},
        IconCase{{TrayEventKind::click, MouseButton::left, ButtonState::down}, false},
        IconCase{{TrayEventKind::click, MouseButton::right, ButtonState::up}, false},
        IconCase{{TrayEventKind::click, MouseButton::middle, ButtonState::up}, false},
        IconCase{{TrayEventKind::double_click, MouseButton::left, ButtonState::up}, false},
        IconCase{{TrayEventKind::enter, MouseButton::left, ButtonState::up}, false},
        IconCase{{TrayEventKind::move, MouseButton::left, ButtonState::up}, false},
        IconCase{{TrayEventKind::leave, MouseButton::left, ButtonState::up}, false}));

TEST(TrayMenu, EntriesByIdCaseSensitive) {
  FakeAppHandle app;
  tray::handle_menu_event(app, "open");
  EXPECT_EQ(app.calls(), shows_main);

  FakeAppHandle other;
  // Ids are matched exactly, so differently cased, empty or unknown ids record nothing.
  for (const char* id : {"Open", "QUIT", "", "close"}) tray::handle_menu_event(other, id);
  EXPECT_TRUE(other.calls().empty());
}

TEST(ShowMainWindow, DoesNothingWithoutAMainWindow) {
  FakeAppHandle app;
  // The fake reports only an "about" window, so there is no main window to show.
  app.window_labels = {"about"};
  tray::show_main_window(app);
  EXPECT_TRUE(app.calls().empty());
}

}  // namespace
}  // namespace lumaquill
