#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "apache_webdav.h"
#include "db/words.h"
#include "sync/format_file.h"
#include "sync/sync_cycle.h"
#include "sync/webdav/webdav_target.h"
#include "sync_computers.h"

namespace lumaquill::sync {
namespace {

using testing::ApacheWebdav;
using testing::Computer;
using ::testing::HasSubstr;

void add(Computer& computer, const std::string& word, const std::string& meaning) {
  auto connection = computer.db->lock();
  ASSERT_TRUE(db::add_word(**connection, word, meaning, "nouns"));
}

class WebdavSync : public testing::WithApacheWebdav {
 protected:
  // Each computer talks to the server over a connection of its own.
  std::unique_ptr<Target> connect(const std::string& password = ApacheWebdav::password) {
    auto target =
        webdav::open_target({server_->url(), ApacheWebdav::user, password},
                            {std::chrono::milliseconds(2'000), std::chrono::milliseconds(5'000)});
    EXPECT_TRUE(target.ok());
    return std::move(*target);
  }
};

// Two computers exchange encrypted changes through a real WebDAV server that stops and comes
// back in between; nothing made meanwhile is lost, and no word reaches the server readable.
TEST_F(WebdavSync, EncryptedChangesSurviveAServerThatStopsAndStartsAgain) {
  auto desk_target = connect();
  auto laptop_target = connect();
  auto made = new_target_format(std::string("correct horse"));
  ASSERT_TRUE(made);
  ASSERT_TRUE(desk_target->write_atomically(format_path, write_target_format(made->format)));

  Computer desk("desk"), laptop("laptop");
  add(desk, "zanahoriacanary", "carrotcanary");
  EXPECT_GT(desk.sync_with(*desk_target, made->key).pushed, 0);

  server_->stop();
  add(desk, "manzanacanary", "applecanary");
  const auto while_stopped =
      run_cycle(*desk.db, *desk_target, made->key, "desk", Computer::now_ms());
  ASSERT_FALSE(while_stopped.ok());
  EXPECT_THAT(while_stopped.error().message, HasSubstr("cannot reach the WebDAV server"));
  server_->start();
  desk.sync_with(*desk_target, made->key);

  auto format = read_target_format(*laptop_target->read(format_path, 4096));
  ASSERT_TRUE(format);
  auto key = unlock(*format, std::string("correct horse"));
  ASSERT_TRUE(key);
  laptop.sync_with(*laptop_target, *key);
  EXPECT_EQ(laptop.visible_state(), desk.visible_state());
  EXPECT_EQ(laptop.rows("SELECT word FROM words ORDER BY word"),
            (std::vector<std::vector<std::string>>{{"manzanacanary"}, {"zanahoriacanary"}}));

  for (const auto& entry : std::filesystem::recursive_directory_iterator(server_->files())) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.find("canary"), std::string::npos) << entry.path();
    // A change file's body after its first line is compressed; a readable word would show there.
    const auto body = QByteArray::fromStdString(bytes.substr(bytes.find('\n') + 1));
    EXPECT_FALSE(qUncompress(body).contains("canary")) << entry.path();
  }
}

TEST_F(WebdavSync, AWrongPasswordStopsTheCycleWithItsText) {
  auto target = connect("not the password");
  Computer desk("desk");
  add(desk, "casa", "house");
  const auto cycle = run_cycle(*desk.db, *target, std::nullopt, "desk", Computer::now_ms());
  ASSERT_FALSE(cycle.ok());
  EXPECT_EQ(cycle.error().message, "the WebDAV server refused the user name or password");
  EXPECT_EQ(cycle.error().message.find(ApacheWebdav::password), std::string::npos);
}

}  // namespace
}  // namespace lumaquill::sync
