// engine_per_test.cpp -- every test runs with an engine of its own current, as
// every run of the program has: code that reaches the state through the
// current engine finds the start state of a run that begins.  A test that
// wants a fresh state part-way makes a FreshEngine of its own.
#include <gtest/gtest.h>

#include <memory>

#include "start_state.h"

namespace {

class EnginePerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { engine_ = std::make_unique<FreshEngine>(); }
  void OnTestEnd(const testing::TestInfo&) override { engine_.reset(); }

 private:
  std::unique_ptr<FreshEngine> engine_;
};

[[maybe_unused]] const bool registered =
    (testing::UnitTest::GetInstance()->listeners().Append(new EnginePerTest), true);

}  // namespace
