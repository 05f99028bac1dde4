#include "metagame/daily_bonus_control.h"

#include <memory>
#include <utility>

#include "engine/base/log.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"

namespace {
struct Listener {
    int id;
    std::shared_ptr<DailyBonusControl::GetReward> fn;
};
std::vector<Listener>& Listeners() {
    static std::vector<Listener> list;
    return list;
}
int g_nextId = 1;
}  // namespace

int DailyBonusControl::AddOnGetReward(GetReward fn) {
    const int id = g_nextId++;
    if (fn) Listeners().push_back({id, std::make_shared<GetReward>(std::move(fn))});
    return id;
}

void DailyBonusControl::RemoveOnGetReward(int id) {
    auto& list = Listeners();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->id == id) {
            list.erase(it);
            return;
        }
}

void DailyBonusControl::RaiseOnGetReward() {
    const auto snapshot = Listeners();
    for (const Listener& l : snapshot) {
        bool stillThere = false;
        for (const Listener& now : Listeners()) stillThere = stillThere || now.id == l.id;
        if (!stillThere) continue;
        try {
            (*l.fn)();
        } catch (const std::exception& e) {
            engine::LogError(std::string("daily reward listener failed: ") + e.what());
        }
    }
}

int DailyBonusControl::OnGetRewardListenerCount() { return static_cast<int>(Listeners().size()); }

bool DailyBonusControl::HasGotAdsReward() { return engine::Prefs::GetInt("HasGotADsReward", 0) != 0; }

bool GarageUnlockCheck::CheckDailyShow() {
    return engine::Prefs::GetInt("NowDay", 0) != engine::Clock::Now().dayOfYear || !DailyBonusControl::HasGotAdsReward();
}
