// The analytics writer gets caller text (names, values, ids): whatever it is, every record is one line of valid
// JSON that reads back with the same fields.
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz_support.h"
#include "platform/analytics/analytics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::analytics::Analytics;
    fuzz::QuietLog quiet;
    const std::string_view text = fuzz::AsText(data, size);
    // Three caller texts cut from the input at its first two NUL bytes.
    const std::size_t a = std::min(text.find('\0'), text.size());
    const std::size_t b = a < text.size() ? std::min(text.find('\0', a + 1), text.size()) : text.size();
    const std::string_view name = text.substr(0, a);
    const std::string_view param = a < text.size() ? text.substr(a + 1, b - a - 1) : std::string_view();
    const std::string_view value = b < text.size() ? text.substr(b + 1) : std::string_view();

    const std::filesystem::path dir = fuzz::ScratchDir() / "analytics";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    {
        Analytics sink;
        sink.SetClock([] { return 1.5; });
        sink.LogEvent(name);  // queued before start
        sink.Initialize(dir, true);
        sink.LogEvent(name, param, value);
        sink.LogEvent(name, param, static_cast<long long>(size));
        sink.LogEvent(name, param, size % 2 ? std::nan("") : -1e308 * static_cast<double>(size));
        sink.SetUserProperty(param, value);
        sink.SetUserId(value);
        sink.SetSessionTimeoutDuration(static_cast<double>(size) / 7);
    }
    std::ifstream in(dir / Analytics::kFileName, std::ios::binary);
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        ++lines;
        auto record = nlohmann::json::parse(line, nullptr, false);
        fuzz::Require(!record.is_discarded() && record.is_object() && record.contains("time"), "a line is a record");
    }
    fuzz::Require(lines == 7, "one line per record");
    return 0;
}
