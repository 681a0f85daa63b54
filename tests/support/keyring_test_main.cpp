#include <gtest/gtest.h>

#include <QCoreApplication>

// Tests that reach the credential store need a QCoreApplication: the store runs its jobs on a Qt
// thread of its own. The main thread never runs the event loop, as in a worker-driven command.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
