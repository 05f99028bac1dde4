// Frame hook of the picture loader: every engine answers the finished decodes once per frame in the input phase.
#include "engine/core/engine.h"
#include "engine/gfx/image_loader.h"

namespace engine {
namespace {

void Install(Engine& engine) { engine.AddSystem(Phase::Input, [] { gfx::ImageLoader::Pump(); }); }

const EngineModuleRegistrar kImageLoaderModule({"image loader", 51, Install, nullptr});

}  // namespace
}  // namespace engine
