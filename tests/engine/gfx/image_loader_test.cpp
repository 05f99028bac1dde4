// Pictures decoded on the worker thread are answered on the caller's thread only by Pump; a cancelled request
// never answers; a damaged or missing file answers with the reason.
#include "engine/gfx/image_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "engine/gfx/image_io.h"

namespace {

namespace fs = std::filesystem;
using engine::gfx::ImageLoader;

TEST(ImageLoader, AnswersOnlyInPumpWithThePictureOrTheReasonAndForgetsCancelledRequests) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("parksim_loader_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::vector<std::uint8_t> rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // 2 x 1: red, blue
    ASSERT_TRUE(engine::gfx::SavePng((dir / "ok.png").string(), 2, 1, rgba));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader reads it.
    std::ofstream(dir / "bad.jpg") << "not a picture";

    struct Answer {
        // Stays false if no callback ran, which tells "no answer" from "answered without a
        // picture".
        bool called = false, picture = false;
        int width = 0;
        std::string error;
        std::thread::id thread;
    };
    Answer ok, bad, missing, cancelled;
    // Builds a callback that writes into the given Answer by reference, so the Answer must outlive
    // the Pump call that runs it.
    auto into = [](Answer& a) {
        return [&a](std::optional<engine::gfx::Image> img, const std::string& error) {
            a.called = true;
            a.picture = img.has_value();
            a.width = img ? img->width : 0;
            a.error = error;
            a.thread = std::this_thread::get_id();
        };
    };
    ImageLoader::Load((dir / "ok.png").string(), into(ok));
    ImageLoader::Load((dir / "bad.jpg").string(), into(bad));
    ImageLoader::Load((dir / "missing.png").string(), into(missing));
    // Same file as the first request, which does decode, so a missing answer here can be put down
    // to Cancel.
    const auto ticket = ImageLoader::Load((dir / "ok.png").string(), into(cancelled));
    ImageLoader::Cancel(ticket);
    // Without this wait, the check that nothing was called could pass just because the decoding
    // had not finished.
    ImageLoader::WaitUntilIdle();
    EXPECT_FALSE(ok.called);  // nothing is answered before Pump
    // Four requests less the cancelled one; finished work counts as pending until Pump delivers
    // it.
    EXPECT_EQ(ImageLoader::Pending(), 3);
    ImageLoader::Pump();
    EXPECT_EQ(ImageLoader::Pending(), 0);
    ASSERT_TRUE(ok.called);
    EXPECT_TRUE(ok.picture);
    EXPECT_EQ(ok.width, 2);
    EXPECT_EQ(ok.thread, std::this_thread::get_id());
    EXPECT_TRUE(bad.called && !bad.picture && !bad.error.empty());
    EXPECT_TRUE(missing.called && !missing.picture);
    EXPECT_EQ(missing.error, "cannot be read");
    EXPECT_FALSE(cancelled.called);
    fs::remove_all(dir);
}

}  // namespace
