#pragma once
// The game's one shared dialog (template "Dialog"): a message with OK, or Yes and No, or the unlock routes of an
// item, or a watch-a-video offer. Opening a dialog closes the one before. The caller names a scene object and
// method names; a button calls the method of its name on every component of that object that has it, then the
// dialog closes. Keyword panels show or hide parts of the template depending on the message text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/record_registry.h"

namespace engine::ui {
class Text;
}
class UnlockTypePanel;
class UnLockItemRecord;

// Extra pictures or hidden parts for messages that contain all of the keywords (compared in upper case).
struct InfoWindowsSpecialTypePanel {
    std::vector<std::string> keyWords;                  // all must occur; an empty list never matches
    std::vector<engine::Ref<engine::GameObject>> items;      // shown on a match, hidden otherwise
    std::vector<engine::Ref<engine::GameObject>> hideItems;  // hidden on a match
    bool hideComanageMessageText = false;               // hide the message text on a match

    // Whether the message holds every keyword.
    bool Matches(std::string_view message) const;
    static void Describe(engine::RecordBuilder<InfoWindowsSpecialTypePanel>& r);
};

class InfoWindowsCtrl : public engine::Component {
    ENGINE_TYPE(InfoWindowsCtrl)

    using SpecialTypePanel = InfoWindowsSpecialTypePanel;

    static constexpr const char* kTemplateName = "Dialog";

    // The messages callers pass.
    static constexpr const char* vehicleUnlockTip = "Unlock this vehicle?";
    static constexpr const char* paintCustomExit = "Give up customizing your vehicle?";
    static constexpr const char* wheelCustomExit = "Give up customizing your vehicle?";
    static constexpr const char* changeCarPositionByWatchAd =
        "Watch a short video to reach the destination immediately?";
    static constexpr const char* changeCarPositionBySpendCash = "Spend cash to reach the destination immediately?";
    static constexpr const char* notAdCheckinternet = "No Ad Available PLEASE CHECK YOUR INTERNET CONNECTION.";
    static constexpr const char* checkinternet = "Please check your internet connection";

    // The open dialog, or none.
    static inline engine::Ref<InfoWindowsCtrl> sington;

    std::vector<SpecialTypePanel> specialInfoTypes;
    engine::Ref<engine::ui::Text> info;               // the message
    engine::Ref<engine::GameObject> messTarget;       // receives the answer
    std::string messFunction;                         // called on Yes (and OK)
    std::string messSuccessFunction;                  // called after a successful unlock or video
    std::string noFunction;                           // called on No
    engine::Ref<engine::GameObject> ok, yes, no, close;
    std::vector<engine::Ref<UnlockTypePanel>> unlockTypePanels;

    // A plain dialog: OK only when isTip, else Yes and No; the unlock routes are off.
    static InfoWindowsCtrl* AddInfo(engine::GameObject* target, std::string_view info, std::string_view yesFunction,
                                    bool isTip, std::string_view nofunction);
    // The unlock routes of the item (no OK, Yes or No); a successful unlock calls successFunction.
    static InfoWindowsCtrl* AddUnlockInfo(engine::GameObject* target, std::string_view info,
                                          std::string_view yesFunction, std::string_view nofunction,
                                          std::string_view successFunction,
                                          const std::shared_ptr<UnLockItemRecord>& unLockItem);
    // A watch-a-video offer: the route panels keep their own route; success calls successFunction.
    static InfoWindowsCtrl* AddWactchInfo(engine::GameObject* target, std::string_view info,
                                          std::string_view successFunction);
    // Closes the open dialog, if any, without an answer.
    static void ClearInfo();

    // Button bindings: answer, then close.
    void OnYes();
    void OnNo();
    // Closes without an answer.
    void DestroyInfo();
    // From the route panels: calls messSuccessFunction, then closes.
    void SuccessUnlock();

    // Shows and hides the keyword panels' objects for the message.
    void CheckSpecialInfoType(std::string_view message);

    // Whether an answer or ClearInfo has closed this dialog (it goes at the end of the frame).
    bool closed() const { return closed_; }

private:
    enum class Kind { Plain, Unlock, Watch };
    static InfoWindowsCtrl* Open(Kind kind);
    void SetButtons(bool okShown, bool yesNoShown);
    void Answer(const std::string& method);
    void Close();

    bool closed_ = false;
};
