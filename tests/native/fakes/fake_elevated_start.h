#pragma once

// The system's elevation prompt as a script: it answers what the test set and keeps the
// arguments of every start asked of it.

#include <functional>
#include <string>
#include <vector>

#include "app/elevated_start.h"

namespace tempiko::fakes {

class FakeElevatedStart final : public app::ElevatedStart {
 public:
  Result answer{.outcome = Outcome::kStarted, .error = 0};
  std::function<void()> on_start;  // what the test looks at as the prompt appears
  std::vector<std::vector<std::string>> starts;

  Result Start(const std::vector<std::string>& arguments) override {
    starts.push_back(arguments);
    if (on_start)
      on_start();
    return answer;
  }
};

}  // namespace tempiko::fakes
