// engine_per_test.cpp -- every unit test runs with a fresh engine, the test
// engine (test_engine()), even where the test makes no engine of its own;
// start_state puts a new one in its place.  A test that makes its own
// FreshEngine works on that one for its length.
#include <gtest/gtest.h>

#include <memory>

#include "start_state.h"

namespace {

std::unique_ptr<FreshEngine> made_for_test;
// The engine the test works on now: the newest FreshEngine alive.
tavix::Engine* working = nullptr;

class EnginePerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { restart_engine(); }
  void OnTestEnd(const testing::TestInfo&) override { made_for_test.reset(); }
};

const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EnginePerTest);
  return true;
}();

}  // namespace

FreshEngine::FreshEngine() : engine_(std::make_unique<tavix::Engine>()), previous_(working) {
  working = engine_.get();
}

FreshEngine::~FreshEngine() { working = previous_; }

tavix::Engine& test_engine() { return *working; }

void restart_engine() {
  // The test's own engine is the test engine, fresh as it was made.
  if (made_for_test && working != &**made_for_test) return;
  // The engine made before is no longer the test engine when the new one
  // is made.
  made_for_test.reset();
  made_for_test = std::make_unique<FreshEngine>();
}
