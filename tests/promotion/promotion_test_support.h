#pragma once
// Small helpers shared by the cross-promotion tests.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "promotion/promot_debug.h"

namespace promotion_test {

inline std::filesystem::path FixtureDir() {
    return std::filesystem::path(PARKSIM_SOURCE_DIR) / "tests" / "fixtures" / "promotion";
}

inline std::string Fixture(const std::string& name) {
    std::ifstream in(FixtureDir() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sets the promotion debug switch for one test and restores it afterwards.
class DebugSwitch {
public:
    explicit DebugSwitch(bool on) : old_(Quillet::PromotDebug::showDebugLog()) { Quillet::PromotDebug::SetDebug(on); }
    ~DebugSwitch() { Quillet::PromotDebug::SetDebug(old_); }
    DebugSwitch(const DebugSwitch&) = delete;
    DebugSwitch& operator=(const DebugSwitch&) = delete;

private:
    bool old_;
};

}  // namespace promotion_test
