/*
 * Tests SingleInstance::claim. The first claim becomes primary and listens on a local socket in
 * XDG_RUNTIME_DIR, named after the app id and the user id, with a ".lock" file beside it. Later
 * claims, whether made in this process or by the probe process, hand over their arguments and
 * working directory, and the claim returns handed_over. Further tests cover stale files left by a
 * killed instance, clients that send garbage or half a message, a stopped instance (refused, with
 * a message on standard error) and an instance that ends by exit(). Handovers reach the fixture on
 * the listener thread and are stored under a mutex.
 */
#include "shell/instance/single_instance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <mutex>

#include "temp_dir.h"

namespace lumaquill::shell {
namespace {

using Role = SingleInstance::Role;

// Used for the claims made in this process and passed to the probe as argv[1], so both reach the
// same socket.
const QString app_id = QStringLiteral("io.lumaquill.test");

// One handover as the running instance received it; the defaulted == lets whole vectors be
// compared in one check.
struct Received {
  QStringList arguments;
  QString working_directory;
  friend bool operator==(const Received&, const Received&) = default;
};

// Each test gets its own runtime directory, so its socket and lock file are private.
class SingleInstanceTest : public ::testing::Test {
 protected:
  // Set before any claim, so that server_path points where claim puts the socket; TearDown unsets
  // it again for the next test.
  void SetUp() override {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_dir_.path().string()));
  }
  void TearDown() override { qunsetenv("XDG_RUNTIME_DIR"); }

  // "<runtime dir>/<app id>-<uid>"; the lock file is this path plus ".lock", as the stale-lock and
  // exit tests check.
  QString server_path() const {
    return QString::fromStdString(runtime_dir_.path().string()) +
           QStringLiteral("/%1-%2").arg(app_id).arg(::getuid());
  }

  std::unique_ptr<SingleInstance> claim_primary() {
    std::unique_ptr<SingleInstance> instance;
    EXPECT_EQ(SingleInstance::claim(app_id, {"first"}, "/first", instance), Role::primary);
    EXPECT_TRUE(instance->is_listening());
    // Emitted on the listener thread while the later start waits for its acknowledgement.
    QObject::connect(
        instance.get(), &SingleInstance::another_instance_started, instance.get(),
        [this](const QStringList& arguments, const QString& working_directory) {
          // The slot runs on the listener thread while the test thread reads received(), hence the
          // lock on both sides.
          const std::lock_guard lock(mutex_);
          received_.push_back({arguments, working_directory});
        },
        Qt::DirectConnection);
    return instance;
  }

  std::vector<Received> received() {
    const std::lock_guard lock(mutex_);
    return received_;
  }

  // Starts the probe process and returns the role line it prints.
  QString run_probe(QProcess& probe, const QStringList& arguments) {
    // The probe reports QDir::currentPath as its working directory, so the expected handover takes
    // this value through probe.workingDirectory().
    probe.setWorkingDirectory(QString::fromStdString(runtime_dir_.path().string()));
    probe.start(QStringLiteral(SINGLE_INSTANCE_PROBE_PATH), QStringList{app_id} + arguments);
    // An empty role if the probe prints nothing within 10 s, so the test fails its comparison
    // instead of blocking.
    if (!probe.waitForReadyRead(10000)) return {};
    return QString::fromUtf8(probe.readLine()).trimmed();
  }

  testing::TempDir runtime_dir_;
  std::mutex mutex_;
  std::vector<Received> received_;
};

TEST_F(SingleInstanceTest, LaterStartsHandTheirArgumentsToTheRunningInstance) {
  const auto instance = claim_primary();
  const auto permissions = QFileInfo(server_path()).permissions();
  EXPECT_FALSE(permissions &
               (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
      << "the socket must be reachable by its user only";

  std::unique_ptr<SingleInstance> second;
  EXPECT_EQ(SingleInstance::claim(app_id, {"lumaquill", "a b"}, "/somewhere", second),
            Role::handed_over);

  QProcess probe;
  EXPECT_EQ(run_probe(probe, {"x"}), "handed_over");
  ASSERT_TRUE(probe.waitForFinished(10000));
  EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(probe.exitCode(), 0);

  // The in-process claim hands over first and the probe second; the primary's own arguments
  // ("first") are never reported.
  const std::vector<Received> expected{{{"lumaquill", "a b"}, "/somewhere"},
                                       {{"x"}, probe.workingDirectory()}};
  EXPECT_EQ(received(), expected);
}

// Killing the probe leaves its socket and lock file behind, and the next claim must still become
// primary over them.
TEST_F(SingleInstanceTest, KilledInstanceDoesNotStopTheNextStart) {
  QProcess crashed;
  ASSERT_EQ(run_probe(crashed, {}), "primary");
  crashed.kill();
  ASSERT_TRUE(crashed.waitForFinished(10000));
  ASSERT_TRUE(QFileInfo::exists(server_path())) << "the fixture needs the stale socket";
  ASSERT_TRUE(QFileInfo::exists(server_path() + ".lock")) << "the fixture needs the stale lock";

  const auto instance = claim_primary();
  QProcess later;
  EXPECT_EQ(run_probe(later, {"again"}), "handed_over");
  ASSERT_TRUE(later.waitForFinished(10000));
  // Only the later probe's handover arrives, because the claim that became primary reports
  // nothing.
  EXPECT_EQ(received().size(), 1u);
}

TEST_F(SingleInstanceTest, GarbageAndHalfMessagesDoNotHoldUpLaterStarts) {
  const auto instance = claim_primary();

  QLocalSocket garbage;
  garbage.connectToServer(server_path());
  ASSERT_TRUE(garbage.waitForConnected(3000));
  garbage.write("GET / HTTP/1.1\r\n\r\n");
  EXPECT_TRUE(garbage.waitForDisconnected(3000)) << "garbage is dropped at once";

  QLocalSocket half;
  half.connectToServer(server_path());
  ASSERT_TRUE(half.waitForConnected(3000));
  // The four-byte length prefix announces 100 bytes, then the socket stays open with the message
  // unfinished; the later claim below must still be served while it waits.
  half.write(QByteArray::fromHex("00000064") + "{\"argum");  // announces 100 bytes, sends 11
  ASSERT_TRUE(half.waitForBytesWritten(3000));

  std::unique_ptr<SingleInstance> later;
  EXPECT_EQ(SingleInstance::claim(app_id, {"later"}, "/later", later), Role::handed_over);
  const std::vector<Received> expected{{{"later"}, "/later"}};
  EXPECT_EQ(received(), expected);
}

// A running instance that is stopped (or hung) still holds the lock: a later start says so and
// ends, with or without the socket accepting, and never becomes a second instance.
TEST_F(SingleInstanceTest, AFrozenRunningInstanceIsNeverJoinedByASecond) {
  QProcess frozen;
  ASSERT_EQ(run_probe(frozen, {}), "primary");
  const auto pid = frozen.processId();
  ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGSTOP), 0);
  // The first round leaves the stopped instance's socket in place, so it accepts connections but
  // never answers; the second removes the socket while the lock stays held.
  for (const bool socket_gone : {false, true}) {
    SCOPED_TRACE(socket_gone ? "no socket" : "socket accepts but never answers");
    if (socket_gone) QFile::remove(server_path());

    QProcess later;
    EXPECT_EQ(run_probe(later, {"again"}), "refused");
    ASSERT_TRUE(later.waitForFinished(10000));
    // The probe exits with 1 when it is refused.
    EXPECT_NE(later.exitCode(), 0);
    const auto said = QString::fromUtf8(later.readAllStandardError());
    // The message names the stopped process's pid and is read from standard error, since the probe
    // writes only its role to standard output.
    EXPECT_TRUE(said.contains(
        QStringLiteral("LumaQuill is running (process %1) but does not answer").arg(pid)))
        << said.toStdString();
  }
  ::kill(static_cast<pid_t>(pid), SIGCONT);
  frozen.kill();
  ASSERT_TRUE(frozen.waitForFinished(10000));
}

// A running instance that ends by exit() before its orderly end takes its socket and lock along;
// a later start then finds a free lock at once, not a crashed instance.
TEST_F(SingleInstanceTest, AnInstanceEndingByExitLeavesNothingBehind) {
  QProcess failed;
  // With --exit-now the probe calls std::exit(3) right after printing its role, without returning
  // through main.
  ASSERT_EQ(run_probe(failed, {"--exit-now"}), "primary");
  ASSERT_TRUE(failed.waitForFinished(10000));
  EXPECT_EQ(failed.exitCode(), 3);
  // Neither the socket nor the lock file may be left behind after that exit.
  EXPECT_FALSE(QFileInfo::exists(server_path()));
  EXPECT_FALSE(QFileInfo::exists(server_path() + ".lock"));
}

}  // namespace
}  // namespace lumaquill::shell
