/*
 * Runs the city choice screen on two notifications around the stored nowScene. SceneSelect::Start
 * fills one button per city row and posts the choose note; each SceneButton then compares its row
 * with nowScene, and the selected one updates the preview and answers with the info note, from
 * which SceneSelect learns its nowButton. Clicking, buying or earning a city by ad changes
 * nowScene or the row first and then posts the choose note again, so the whole screen is redrawn
 * by the same path.
 */
#include "world/city_select.h"

#include "core/change_scene.h"
#include "core/game_data_extensions.h"
#include "core/info_windows_ctrl.h"
#include "core/level_list_maker.h"
#include "core/loading.h"
#include "core/main.h"
#include "core/user_data_record.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "metagame/gift_panel.h"
#include "metagame/rewarded_ad_buttons.h"
#include "ui/sound_setting.h"
#include "ui/ui_tween.h"
#include "world/unlock_animate.h"

namespace {
// Observers register with just these names, which equal the handler methods' names in Describe;
// rename both together.
constexpr const char* kChooseNote = "FreashSceneChoose";
constexpr const char* kInfoNote = "FreashInfo";
constexpr const char* kLockTween = "LockMapButton";

std::shared_ptr<UserDataRecord> User() { return Main::Sington()->GetUserData(); }
}  // namespace

ENGINE_COMPONENT(SceneButton, SDKComponent)
void SceneButton::Describe(engine::TypeBuilder<SceneButton>& t) {
    t.Field("sceneName", &SceneButton::sceneName);
    t.Field("needCoin", &SceneButton::needCoin);
    t.Field("view", &SceneButton::view);
    t.Field("lockImage", &SceneButton::lockImage);
    t.Field("outLine", &SceneButton::outLine);
    t.Field("buyButton", &SceneButton::buyButton);
    t.Method("LoadData", &SceneButton::LoadData);
    t.Method("FreashSceneChoose", &SceneButton::FreashSceneChoose);
    t.Method("OnClick", &SceneButton::OnClick);
    t.Method("OnBuy", &SceneButton::OnBuy);
    t.Method("BuyYes", &SceneButton::BuyYes);
    t.Method("WatchAd", &SceneButton::WatchAd);
    t.Method("WhyNoAd", &SceneButton::WhyNoAd);
}

// Registered in Awake, so a button made by SceneSelect::Start already listens when the first
// choose note is posted.
void SceneButton::Awake() { NotificationCenter::DefaultCenter()->AddObserver(this, kChooseNote); }

void SceneButton::LoadData(const std::string& key) {
    // An unknown key clears data, and the button's other methods then do nothing or treat it as
    // not selected.
    data = GameDataExtensions::ExistKey(key) ? GameDataExtensions::TryGetCustom<SceneDataRecord>(key) : nullptr;
    if (!data) {
        engine::LogError("SceneButton: no \"SceneData\" row \"" + key + "\"", this);
        return;
    }
    const bool unlocked = data->isunlock.Get();
    if (engine::ui::Image* v = view.Get()) {
        v->sprite = engine::Resources::Load<engine::ui::Sprite>("Icon/" + data->viewImage.Get());
        // A locked city's picture is shown grey and half transparent.
        v->color = unlocked ? engine::Color(1, 1, 1, 1) : engine::Color(0.5f, 0.5f, 0.5f, 0.5f);
    }
    if (engine::ui::Text* t = needCoin.Get()) t->SetText(engine::text::FormatInt(data->money.Get()));
    if (engine::ui::Text* t = sceneName.Get()) t->SetText(engine::text::ToUpperInvariant(data->sceneShowName.Get()));
    if (engine::ui::Image* l = lockImage.Get()) l->gameObject()->SetActive(!unlocked);
    if (engine::GameObject* b = buyButton.Get()) {
        b->SetActive(!unlocked);
        // The buy button stands beside the button's own parent, so it can be placed on its own.
        b->transform()->SetParent(transform()->parent(), true);
    }
}

bool SceneButton::IsSelected() const {
    auto user = User();
    // Without a row or a user no button counts as selected.
    return data && user && user->nowScene.Get() == data->Key;
}

void SceneButton::FreashSceneChoose(const NotificationCenter::Notification&) {
    if (!data) return;
    const bool selected = IsSelected();
    if (engine::ui::Image* o = outLine.Get()) o->gameObject()->SetActive(selected);
    if (selected) {
        // Sent from inside the choose note's handling, with this button as sender; FreashInfo
        // relies on that sender.
        NotificationCenter::DefaultCenter()->PostNotification(this, kInfoNote);
        if (engine::GameObject* b = buyButton.Get()) {
            engine::GameObject* place = engine::GameObject::Find(kBuyPosition);
            if (place) b->transform()->SetPosition(place->transform()->position());
            else engine::LogWarning("SceneButton: no \"BuyPosition1\" in the scene", this);
        }
        const bool locked = !data->isunlock.Get();
        if (MapViewInfo* preview = engine::FindObjectOfType<MapViewInfo>()) {
            engine::ui::Image* v = view.Get();
            preview->Show(v ? v->sprite : nullptr, engine::text::ToUpperInvariant(data->sceneShowName.Get()), locked);
        }
        if (locked) Varnel::Widget::UITween::ShowTween(kLockTween, true);
        else Varnel::Widget::UITween::HideTween(kLockTween, true);
    } else {
        // Moved far out of view instead of deactivated, because its active state already tells
        // whether the city is locked, as set by LoadData.
        if (engine::GameObject* b = buyButton.Get()) b->transform()->SetPosition({0, -100000, 0});
        if (engine::ui::Image* o = outLine.Get()) o->gameObject()->SetActive(false);
    }
}

void SceneButton::OnClick() {
    auto user = User();
    if (!data || !user) return;
    // Tested before nowScene changes: the first click on a city selects it, and a second click on
    // an unlocked one enters the garage. Assigning first would make every first click enter.
    if (data->isunlock.Get() && IsSelected()) Loading::LoadScene("Garage", "Loading");
    user->nowScene = data->Key;
    NotificationCenter::DefaultCenter()->PostNotification(this, kChooseNote);
}

// The confirm action is handed over by name, so BuyYes must stay registered in Describe.
void SceneButton::OnBuy() { InfoWindowsCtrl::AddInfo(gameObject(), kUnlockQuestion, "BuyYes", false, ""); }

void SceneButton::BuyYes() {
    auto user = User();
    if (!data || !user) return;
    // A repeated yes must not charge twice.
    if (data->isunlock.Get()) return;
    const int price = data->money.Get();
    // Exact money is enough: 500 for a price of 500 buys and leaves 0, while 499 brings up the
    // message.
    if (user->money.Get() < price) {
        InfoWindowsCtrl::AddInfo(gameObject(), kNotEnoughCash, "", true, "");
        return;
    }
    user->money = user->money.Get() - price;
    Unlock();
}

void SceneButton::WatchAd() {
    // Passing this button lets the reward arrive later in OnRewardAdCompleted.
    if (rewarded_ads::IsRewardAdReady()) rewarded_ads::WatchRewardAd(this);
    else WhyNoAd();
}

void SceneButton::WhyNoAd() { InfoWindowsCtrl::AddInfo(gameObject(), kNoAd, "", true, ""); }

void SceneButton::OnRewardAdCompleted() {
    // The city may have been bought while the ad was running.
    if (!data || data->isunlock.Get()) return;
    Unlock();
}

// Callers make sure data is set and have taken any payment. The row and nowScene are written
// before the note goes out, since every button reads them while handling it; without a user the
// city is unlocked but not selected.
void SceneButton::Unlock() {
    auto user = User();
    data->isunlock = true;
    if (user) user->nowScene = data->Key;
    LoadData(data->Key);
    SoundSetting::PlaySound("Buy", 1.0f);
    NotificationCenter::DefaultCenter()->PostNotification(this, kChooseNote);
}

// ---- SceneSelect

ENGINE_COMPONENT(SceneSelect, engine::Component)
void SceneSelect::Describe(engine::TypeBuilder<SceneSelect>& t) {
    t.Field("sceneCreator", &SceneSelect::sceneCreator);
    t.Field("nowButton", &SceneSelect::nowButton);
    t.Field("info", &SceneSelect::info);
    t.Method("FreashInfo", &SceneSelect::FreashInfo);
    t.Method("Sake", &SceneSelect::Sake);
    t.Method("OnBack", &SceneSelect::OnBack);
    t.Method("OnNext", &SceneSelect::OnNext);
}

void SceneSelect::Start() {
    const std::vector<std::string> keys = Main::Sington()->GetKeysBySchema(SceneDataRecord::kTable);
    if (LevelListMaker* maker = sceneCreator.Get()) {
        const auto buttons = maker->MakeList(static_cast<int>(keys.size()));
        // Bounded by both sizes, as the maker may return fewer buttons than there are rows.
        for (size_t i = 0; i < keys.size() && i < buttons.size(); ++i) {
            engine::GameObject* b = buttons[i].Get();
            SceneButton* button = b ? b->GetComponent<SceneButton>() : nullptr;
            if (button) button->LoadData(keys[i]);
        }
    } else {
        engine::LogError("SceneSelect: no sceneCreator", this);
    }
    NotificationCenter* bus = NotificationCenter::DefaultCenter();
    bus->AddObserver(this, kInfoNote);
    // Comes last: the buttons need their rows by now, and the selected one answers at once with
    // the info note, which would be missed without the observer added above.
    bus->PostNotification(this, kChooseNote);
}

void SceneSelect::FreashInfo(const NotificationCenter::Notification& notification) {
    // A sender that is not a SceneButton is ignored, so the previous nowButton stays.
    auto* button = dynamic_cast<SceneButton*>(notification.sender.Get());
    if (!button) return;
    nowButton = button;
    if (engine::ui::Text* t = info.Get(); t && button->data) t->SetText(button->data->info.Get());
}

void SceneSelect::Sake() {
    // The shake is optional: with no button chosen yet, or none with an UnlockAnimate, nothing
    // happens.
    if (SceneButton* b = nowButton.Get())
        if (UnlockAnimate* pop = b->GetComponent<UnlockAnimate>()) pop->shake();
}

void SceneSelect::OnBack() { ChangeScene::StartChange("Cover", 2); }

void SceneSelect::OnNext() {
    // A locked city cannot be played: Next waits until it is unlocked.
    SceneButton* b = nowButton.Get();
    // Just a loaded, locked row holds Next back; with no button chosen it goes on to the garage.
    if (b && b->data && !b->data->isunlock.Get()) return;
    Loading::LoadScene("Garage", "Loading");
}
