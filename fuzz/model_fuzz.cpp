// Fuzzes the glTF model reader: the input is a .gltf text or (starting with "glTF") a .glb file, read from a
// folder that also holds a small buffer "m.bin" (the one fuzz/make_seeds.py describes) and a picture "pic.png" it may name. Any input gives a model
// or nothing with a reason; never a crash, an over-read or a file read from outside the folder.
#include <cstdint>
#include <cstring>

#include "engine/gfx/image_io.h"
#include "engine/render/model.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    static const std::filesystem::path dir = [] {
        const auto d = fuzz::ScratchDir() / "model";
        // Three positions, the indices 0 1 2 (and a pad byte), two key times and two translations.
        std::string bin(72, '\0');
        const float pos[9] = {0, 0, 0, 0, 1, 0, 1, 0, 0}, times[2] = {0, 1}, moves[6] = {0, 0, 0, 0, 1, 0};
        std::memcpy(bin.data(), pos, sizeof pos);
        bin[37] = 1, bin[38] = 2;
        std::memcpy(bin.data() + 40, times, sizeof times);
        std::memcpy(bin.data() + 48, moves, sizeof moves);
        fuzz::WriteFile(d / "m.bin", bin);
        const std::vector<std::uint8_t> px(2 * 2 * 4, 128);
        const auto png = engine::gfx::EncodePng(2, 2, px);
        fuzz::WriteFile(d / "pic.png", std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        return d;
    }();
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const auto file = dir / (binary ? "fuzz.glb" : "fuzz.gltf");
    fuzz::WriteFile(file, fuzz::AsText(data, size));
    std::string error;
    auto model = engine::Model::LoadFile(file, "fuzz", &error);
    fuzz::Require(model != nullptr || !error.empty(), "a refused model says why");
    if (model) {
        for (const auto& m : model->meshes) {
            fuzz::Require(m.mesh != nullptr, "every mesh of a model has its geometry");
            const auto vertices = m.mesh->vertices().size();
            for (int s = 0; s < m.mesh->SubMeshCount(); ++s)
                for (std::uint32_t i : m.mesh->GetTriangles(s)) fuzz::Require(i < vertices, "indices name vertices");
        }
        for (const auto& n : model->nodes)
            for (int c : n.children) fuzz::Require(c >= 0 && c < static_cast<int>(model->nodes.size()), "children exist");
    }
    return 0;
}
