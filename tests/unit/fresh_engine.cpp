// fresh_engine.cpp -- every unit test begins with a fresh engine, current for
// its length, as every run of the program does (start_state.h).
#include <gtest/gtest.h>

#include <memory>

#include "start_state.h"

namespace {

// Makes the engine of each test before the test is made and ends it after.
class EnginePerTest : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo&) override { restart(); }
  void OnTestEnd(const ::testing::TestInfo&) override { engine_.reset(); }
  void restart() {
    engine_.reset();
    engine_ = std::make_unique<FreshEngine>();
  }

 private:
  std::unique_ptr<FreshEngine> engine_;
};

EnginePerTest* listener() {
  static EnginePerTest* const added = [] {
    auto* l = new EnginePerTest;  // the listeners own it
    ::testing::UnitTest::GetInstance()->listeners().Append(l);
    return l;
  }();
  return added;
}

[[maybe_unused]] const bool registered = listener() != nullptr;

}  // namespace

void start_state() { listener()->restart(); }
