// engine_per_test.cpp -- every unit test runs with a fresh engine current, so
// that the code it calls finds the run's units (tavix::current()) even where
// the test makes no engine of its own; start_state puts a new one in its
// place.  A test that makes its own FreshEngine works on that one for its
// length.
#include <gtest/gtest.h>

#include <memory>

#include "start_state.h"

namespace {

std::unique_ptr<FreshEngine> test_engine;

class EnginePerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { restart_engine(); }
  void OnTestEnd(const testing::TestInfo&) override { test_engine.reset(); }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EnginePerTest);
  return true;
}();

}  // namespace

void restart_engine() {
  // The test's own engine is current, fresh as it was made.
  if (test_engine && &tavix::current() != &**test_engine) return;
  // The engine made before is no longer current when the new one is made.
  test_engine.reset();
  test_engine = std::make_unique<FreshEngine>();
}
