// Fuzzes the promotion manager's answer handlers with hostile answers: the input is read as each answer the
// manager asks for (flag, active list, inactive page, resources, broadcasts) and handed to its handler, the
// ready lists and picks run over what it kept, and every download it queued "arrives" (a small picture), so
// the answer's resource names reach the cache. Nothing may be written outside the cache folder.
// fuzz-link: parksim_game
#include <cstdint>

#include "engine/gfx/image_io.h"
#include "engine/testing/world.h"
#include "fuzz_support.h"
#include "promotion/json_custom.h"
#include "promotion/promot_cache.h"
#include "promotion/quillet_managers.h"
#include "promotion/server_connector.h"

namespace {

using namespace Quillet;

// Every file under root that lies outside `allowed`.
bool AllInside(const std::filesystem::path& root, const std::filesystem::path& allowed) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory()) continue;
        const auto rel = it->path().lexically_relative(allowed);
        if (rel.empty() || *rel.begin() == "..") return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog quiet;
    const auto root = fuzz::ScratchDir() / "manager";
    const auto cache = root / "cache";
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(cache, ec);
    PromotCache::temporaryCachePath = [cache] { return cache; };
    PromotCache::SetCachesDir("");
    ServerConnector::Configure("", "", "");  // no server: nothing leaves the process

    const std::string_view text = fuzz::AsText(data, size);
    {
        engine::testing::World world;
        QuilletManagers* m = QuilletManagers::Instance();
        fuzz::Require(m != nullptr, "the manager exists");
        if (auto flag = JsonCustom::ToObject<PromotResponseBodyPromotFlag>(text)) {
            flag->ExplainValues();
            m->OnPromotFlag(*flag);
        }
        m->enablePromot(true);
        if (auto list = JsonCustom::ToObject<PromotResponseBodyOnPromotGames>(text)) {
            list->ExplainValues();
            m->OnPromotList(*list);
        }
        if (auto page = JsonCustom::ToObject<PromotResponseBodyUnPromotGames>(text)) {
            page->ExplainValues();
            m->OnUnPromotList(*page);
        }
        if (auto resources = JsonCustom::ToObject<PromotResponseBodyPromotResources>(text)) {
            resources->ExplainValues();
            m->OnAdditionResource(*resources);
        }
        if (auto casts = JsonCustom::ToObject<PromotResponseBodyGameBroadcasts>(text)) {
            casts->ExplainValues();
            m->OnBroadcasts(*casts);
        }
        for (const PromotGameList* l : {&m->promotGames, &m->unPromotGames})
            fuzz::Require(l->size() <= 3 * JsonCustom::kMaxListRecords, "the lists are capped");
        // Picks, with the game on show passed back.
        auto shown = m->GetPromotBannerInfo(nullptr, false);
        for (int i = 0; i < 3 && shown; ++i) shown = m->GetPromotBannerInfo(&*shown, false);
        (void)m->GetPromotInterstitialInfo(nullptr, false);
        (void)m->GetPromotVideoInfo(nullptr, false);
        m->FreshResourceReadyGameList(true);
        // Every queued download arrives with a small picture.
        static const std::vector<std::uint8_t> png = engine::gfx::EncodePng(1, 1, std::vector<std::uint8_t>(4, 9));
        for (auto& array : m->items)
            for (auto& loader : array.loaders)
                if (loader) {
                    loader->SetData(png);
                    (void)loader->GetSprite();
                    (void)loader->GetFilePath();
                }
        world.Step();
        fuzz::Require(AllInside(root, cache), "nothing is written outside the cache folder");
    }
    QuilletManagers::ResetStatics();
    PromotCache::temporaryCachePath = nullptr;
    return 0;
}
