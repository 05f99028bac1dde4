#include "promotion/quillet_managers.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"
#include "engine/base/settings.h"
#include "engine/base/text.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"

namespace Quillet {

ENGINE_COMPONENT(QuilletManagers, engine::Component)

void QuilletManagers::Describe(engine::TypeBuilder<QuilletManagers>& t) {
    t.Field("debugFlag", &QuilletManagers::debugFlag);
}

namespace {

std::string Trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    std::string out = s.substr(b, e - b);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A switch text of the flag: "true"/"1" on, "false"/"0" off, empty (or unreadable) gives emptyValue.
bool SwitchText(const std::string& text, bool emptyValue) {
    const std::string t = Trimmed(text);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    return emptyValue;
}

std::string NoBlanks(std::string s) {
    std::erase(s, ' ');
    return s.empty() ? std::string("Unknown") : s;
}

}  // namespace

bool PromotResponseBodyPromotFlag::CheckAllowInterstitialAd(InterstitialAdPosition position) const {
    if (!parsed || enable_interstitial_pos.empty()) return true;
    return std::find(enable_interstitial_pos.begin(), enable_interstitial_pos.end(), static_cast<int>(position)) !=
           enable_interstitial_pos.end();
}

void QuilletManagers::QuilletLog(const std::string& message, bool error) {
    const std::string line = "Quillet:\t" + message + " -> Time:" + engine::text::FormatFloat(engine::Time::realtimeSinceStartup);
    if (error) engine::LogError(line);
    else engine::Log(line);
}

QuilletManagers* QuilletManagers::Instance() {
    if (instance) return instance.Get();
    if (!engine::Engine::Current()) return nullptr;
    if (QuilletManagers* found = engine::FindObjectOfType<QuilletManagers>()) {
        if (!found->willDestroy_ && !found->IsDestroyPending()) {
            found->gameObject()->SetName("QuilletManagers");
            instance = found;
            return found;
        }
    }
    engine::GameObject* go = nullptr;
    if (firstInit) {
        firstInit = false;
        if (engine::Resources::Exists<engine::Template>("QuilletManagers"))
            if (auto tmpl = engine::Resources::Load<engine::Template>("QuilletManagers")) go = engine::Instantiate(tmpl);
    }
    if (!go) go = engine::GameObject::Create("QuilletManagers");
    go->SetName("QuilletManagers");
    if (!go->GetComponent<QuilletManagers>()) go->AddComponent<QuilletManagers>();
    return instance.Get();
}

void QuilletManagers::Awake() {
    if (instance && instance.Get() != this) {
        willDestroy_ = true;
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    firstInit = false;
    if (engine::Engine* e = engine::Engine::Current()) e->KeepAcrossLoads(gameObject());
}

void QuilletManagers::Update() {
    if (!instance && !willDestroy_) instance = this;
}

std::string QuilletManagers::ServerAddress() { return engine::Settings::GetString("promotion.host"); }

void QuilletManagers::Init(const std::string& locationZone, const std::string& deviceLanguage) {
    QuilletLog("QuilletManagers.Init. locationZone:(" + locationZone + "), deviceLanguage:(" + deviceLanguage +
               "), hasSetCountryAndLang:(" + engine::text::BoolText(hasSetCountryAndLang) + ")");
    hasSetCountryAndLang = true;
    country = NoBlanks(locationZone);
    lang = NoBlanks(deviceLanguage);
    Init(true);
}

void QuilletManagers::Init(bool forceClearAll) {
    if (forceClearAll) promotFlag = PromotResponseBodyPromotFlag{};
    preBannerShowOptions = {};
    isBannerWantShowNow = false;
    if (ServerAddress().empty()) {
        // Promotion off: the flag request fails at once, as with a server that is down.
        QuilletLog("RequestPromotFlag fail. error:(no promotion server configured)");
        return;
    }
    // Requests to a configured server are not made by this build yet: the flag stays empty.
    QuilletLog("RequestPromotFlag fail. error:(promotion requests are not available)");
}

bool QuilletManagers::enableCashAd_Banner() const { return SwitchText(promotFlag.enable_cash_ad_banner, true); }
bool QuilletManagers::enableCashAd_Interstitial() const {
    return SwitchText(promotFlag.enable_cash_ad_interstitial, true);
}
bool QuilletManagers::enableCashAd_RewardVideo() const {
    return SwitchText(promotFlag.enable_cash_ad_rewardedvideo, true);
}
bool QuilletManagers::enableOfferWall() const {
    return enablePromot() && SwitchText(promotFlag.enable_offerwall, true);
}
bool QuilletManagers::enableMoreGameInterstitial() const {
    return enablePromot() && SwitchText(promotFlag.enable_moregame_interstitial, true);
}
bool QuilletManagers::enableRewardAdInterstitial() const {
    return SwitchText(promotFlag.enable_rewardad_interstitial, false);
}
bool QuilletManagers::CheckAllowInterstitialAd(InterstitialAdPosition position) const {
    return promotFlag.CheckAllowInterstitialAd(position);
}

void QuilletManagers::ShowBannerAd(const PromotBannerShowOptions& options) {
    preBannerShowOptions = options;
    isBannerWantShowNow = true;
}

void QuilletManagers::HideBannerAd() { isBannerWantShowNow = false; }

void QuilletManagers::ShowInterstitialAds() {
    QuilletLog(std::string("enablePromot") + engine::text::BoolText(enablePromot()) +
               " --> IsPromotInterstitialReady:" + engine::text::BoolText(IsPromotInterstitialReady()));
}

void QuilletManagers::ShowFullScreenInterstitialAds() {
    QuilletLog(std::string("enablePromot") + engine::text::BoolText(enablePromot()) + " --> IsPromotFullScreenInterstitialReady:" +
               engine::text::BoolText(IsPromotFullScreenInterstitialReady()));
}

void QuilletManagers::OpenPromotMoreGames(bool publisherPage) {
    QuilletLog(std::string("OpenPromotMoreGames. publisherPage:(") + engine::text::BoolText(publisherPage) +
               "), enablePromot:(" + engine::text::BoolText(enablePromot()) + ")");
}

void QuilletManagers::OpenGameMarketPage() { QuilletLog("OpenGameMarketPage"); }

namespace {
// A test world starts like a fresh run.
const engine::EngineModuleRegistrar kQuilletReset({"promotion manager", 61,
    [](engine::Engine& e) {
        if (!e.isTestWorld()) return;
        QuilletManagers::instance = engine::Ref<QuilletManagers>();
        QuilletManagers::firstInit = true;
        QuilletManagers::preBannerShowOptions = {};
        QuilletManagers::isBannerWantShowNow = false;
    },
    [](engine::Engine&) {}});
}  // namespace

}  // namespace Quillet
