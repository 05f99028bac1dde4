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

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "promotion/server_connector.h"

namespace promotion_test {

// Frames of a test world with a short real pause each, until pred() holds or `wallSeconds` pass; network
// answers arrive in real time, so the simulated clock alone cannot wait for them.
inline bool StepUntil(engine::testing::World& world, const std::function<bool()>& pred, double wallSeconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Points the connector at a server for one test and puts every class-wide value back afterwards.
class ConnectorScope {
public:
    ConnectorScope(const std::string& origin, const std::string& key, const std::string& secret)
        : address_(Quillet::ServerConnector::address),
          key_(Quillet::ServerConnector::appKey),
          secret_(Quillet::ServerConnector::appSecretId),
          configured_(Quillet::ServerConnector::configured),
          timeout_(Quillet::ServerConnector::timeoutSeconds) {
        Quillet::ServerConnector::Configure(origin, key, secret);
        Quillet::ServerConnector::inActioning = false;
    }
    ~ConnectorScope() {
        Quillet::ServerConnector::address = address_;
        Quillet::ServerConnector::appKey = key_;
        Quillet::ServerConnector::appSecretId = secret_;
        Quillet::ServerConnector::configured = configured_;
        Quillet::ServerConnector::timeoutSeconds = timeout_;
        Quillet::ServerConnector::inActioning = false;
    }
    ConnectorScope(const ConnectorScope&) = delete;
    ConnectorScope& operator=(const ConnectorScope&) = delete;

private:
    std::string address_, key_, secret_;
    bool configured_;
    double timeout_;
};

// A component to start request routines on.
class RoutineHost : public engine::Component {
    ENGINE_TYPE(RoutineHost)
};

inline RoutineHost* MakeHost() { return engine::GameObject::Create("requests")->AddComponent<RoutineHost>(); }

}  // namespace promotion_test
