/*
 * Creates the shared dialog from its template, fills it in for one of three uses and reports the
 * outcome to a scene object by method name. The Add functions go through Open, which closes the
 * current dialog and records the new one in sington, then set text, target, method names, buttons
 * and unlock panels. Buttons and panel callbacks end in Answer, which closes the dialog and then
 * sends the message. The closed_ flag lets a dialog give at most one answer, because the object
 * outlives Close until the end of the frame.
 */
#include "core/info_windows_ctrl.h"

#include "core/unlock_item_record.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "metagame/final_position.h"
#include "metagame/unlock_type_panel.h"

ENGINE_RECORD(InfoWindowsSpecialTypePanel)
void InfoWindowsSpecialTypePanel::Describe(engine::RecordBuilder<InfoWindowsSpecialTypePanel>& r) {
    r.Field("keyWords", &InfoWindowsSpecialTypePanel::keyWords);
    r.Field("items", &InfoWindowsSpecialTypePanel::items);
    r.Field("hideItems", &InfoWindowsSpecialTypePanel::hideItems);
    r.Field("hideComanageMessageText", &InfoWindowsSpecialTypePanel::hideComanageMessageText);
}

bool InfoWindowsSpecialTypePanel::Matches(std::string_view message) const {
    // Without this test an empty list would pass the loop and match every message. Both sides are
    // upper-cased, so the keywords "spend" and "Cash" match "Spend cash to reach the destination
    // immediately?", in whatever order they occur.
    if (keyWords.empty()) return false;
    const std::string upper = engine::text::ToUpperInvariant(message);
    for (const std::string& word : keyWords)
        if (!engine::text::Contains(upper, engine::text::ToUpperInvariant(word))) return false;
    return true;
}

ENGINE_COMPONENT(InfoWindowsCtrl, engine::Component)

void InfoWindowsCtrl::Describe(engine::TypeBuilder<InfoWindowsCtrl>& t) {
    t.Field("specialInfoTypes", &InfoWindowsCtrl::specialInfoTypes);
    t.Field("info", &InfoWindowsCtrl::info);
    t.Field("messTarget", &InfoWindowsCtrl::messTarget);
    t.Field("messFunction", &InfoWindowsCtrl::messFunction);
    t.Field("messSuccessFunction", &InfoWindowsCtrl::messSuccessFunction);
    t.Field("noFunction", &InfoWindowsCtrl::noFunction);
    t.Field("ok", &InfoWindowsCtrl::ok);
    t.Field("yes", &InfoWindowsCtrl::yes);
    t.Field("no", &InfoWindowsCtrl::no);
    t.Field("close", &InfoWindowsCtrl::close);
    t.Field("unlockTypePanels", &InfoWindowsCtrl::unlockTypePanels);
    t.Method("OnYes", &InfoWindowsCtrl::OnYes);
    t.Method("OnNo", &InfoWindowsCtrl::OnNo);
    t.Method("DestroyInfo", &InfoWindowsCtrl::DestroyInfo);
    t.Method("SuccessUnlock", &InfoWindowsCtrl::SuccessUnlock);
}

namespace {

// The layer dialogs open under: the window layer, else (logged) the object tagged "Parent".
engine::Transform* DialogLayer() {
    if (engine::Transform* layer = FinalPosition::GetFWindow()) return layer;
    if (engine::GameObject* parent = engine::GameObject::FindWithTag("Parent")) {
        engine::LogError("InfoWindowsCtrl: no FWindow layer in the scene; the dialog opens under \"" +
                         parent->name() + "\" (tagged Parent)");
        return parent->transform();
    }
    engine::LogError("InfoWindowsCtrl: no FWindow layer and no object tagged Parent; the dialog opens at the root");
    return nullptr;
}

}  // namespace

// Closes the old dialog before loading, so a failure leaves no dialog open and returns null, which
// the Add functions pass on to their caller. sington is set only once the copy is known to have
// the component; a copy without it is destroyed rather than left in the scene.
InfoWindowsCtrl* InfoWindowsCtrl::Open(Kind kind) {
    ClearInfo();
    auto tmpl = engine::Resources::Load<engine::Template>(kTemplateName);
    if (!tmpl) return nullptr;  // the loader named the missing template
    // Made directly under the layer, so the copy keeps the template's own local pose and scale.
    engine::GameObject* go = engine::Instantiate(tmpl, DialogLayer());
    if (!go) return nullptr;
    auto* dialog = go->GetComponent<InfoWindowsCtrl>();
    if (!dialog) {
        engine::LogError(std::string("Template \"") + kTemplateName + "\" has no InfoWindowsCtrl component", go);
        engine::Destroy(go);
        return nullptr;
    }
    sington = dialog;
    // Plain and Watch dialogs are centred on their anchor; an Unlock dialog stays at the position
    // stored in the template.
    if (kind != Kind::Unlock)
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(go->transform()))
            rect->SetAnchoredPosition({0, 0});
    return dialog;
}

InfoWindowsCtrl* InfoWindowsCtrl::AddInfo(engine::GameObject* target, std::string_view info,
                                          std::string_view yesFunction, bool isTip, std::string_view nofunction) {
    InfoWindowsCtrl* d = Open(Kind::Plain);
    if (!d) return nullptr;
    if (engine::ui::Text* text = d->info.Get()) text->SetText(std::string(info));
    d->messTarget = target;
    d->messFunction = std::string(yesFunction);
    d->noFunction = std::string(nofunction);
    // The copy starts with the field values saved in the template, so a success method set there
    // is cleared for a plain dialog.
    d->messSuccessFunction.clear();
    d->SetButtons(isTip, !isTip);
    for (const auto& p : d->unlockTypePanels)
        if (UnlockTypePanel* panel = p.Get()) panel->SetUnlockType(false);
    d->CheckSpecialInfoType(info);
    return d;
}

InfoWindowsCtrl* InfoWindowsCtrl::AddUnlockInfo(engine::GameObject* target, std::string_view info,
                                                std::string_view yesFunction, std::string_view nofunction,
                                                std::string_view successFunction,
                                                const std::shared_ptr<UnLockItemRecord>& unLockItem) {
    InfoWindowsCtrl* d = Open(Kind::Unlock);
    if (!d) return nullptr;
    if (engine::ui::Text* text = d->info.Get()) text->SetText(std::string(info));
    d->messTarget = target;
    d->messFunction = std::string(yesFunction);
    d->noFunction = std::string(nofunction);
    d->messSuccessFunction = std::string(successFunction);
    d->SetButtons(false, false);
    // The panels' callbacks hold a Ref instead of a raw pointer, so a success that arrives after
    // the dialog has been destroyed finds null and does nothing.
    const engine::Ref<InfoWindowsCtrl> self(d);
    for (const auto& p : d->unlockTypePanels) {
        UnlockTypePanel* panel = p.Get();
        if (!panel) continue;
        panel->SetUnlockType(
            unLockItem,
            [self] {
                if (InfoWindowsCtrl* dialog = self.Get()) dialog->SuccessUnlock();
            },
            true, nullptr);
    }
    d->CheckSpecialInfoType(info);
    return d;
}

// Sets only the success method; messFunction and noFunction keep the template's values. The panels
// receive just a callback, without the SetUnlockType call the other two Add functions make.
InfoWindowsCtrl* InfoWindowsCtrl::AddWactchInfo(engine::GameObject* target, std::string_view info,
                                                std::string_view successFunction) {
    InfoWindowsCtrl* d = Open(Kind::Watch);
    if (!d) return nullptr;
    if (engine::ui::Text* text = d->info.Get()) text->SetText(std::string(info));
    d->messTarget = target;
    d->messSuccessFunction = std::string(successFunction);
    d->SetButtons(false, false);
    const engine::Ref<InfoWindowsCtrl> self(d);
    for (const auto& p : d->unlockTypePanels)
        if (UnlockTypePanel* panel = p.Get())
            panel->SetUnlockSuccessCallback([self] {
                if (InfoWindowsCtrl* dialog = self.Get()) dialog->SuccessUnlock();
            });
    d->CheckSpecialInfoType(info);
    return d;
}

void InfoWindowsCtrl::ClearInfo() {
    if (InfoWindowsCtrl* open = sington.Get()) open->Close();
    sington = nullptr;
}

// Hides a button by scaling it to zero, which leaves its object active, and shows it at scale 1
// whatever scale the template had. The close object is not touched here.
void InfoWindowsCtrl::SetButtons(bool okShown, bool yesNoShown) {
    auto scale = [](const engine::Ref<engine::GameObject>& button, bool shown) {
        if (engine::GameObject* go = button.Get()) go->transform()->SetLocalScale(engine::Vector3(shown ? 1.0f : 0.0f));
    };
    scale(ok, okShown);
    scale(yes, yesNoShown);
    scale(no, yesNoShown);
}

// Gathers the objects of all keyword panels before switching any of them. Hiding comes last, so an
// object in both lists ends hidden: if one matching panel shows a picture and another lists it in
// hideItems, it stays hidden. The message text is set either way, and one matching panel with
// hideComanageMessageText is enough to hide it.
void InfoWindowsCtrl::CheckSpecialInfoType(std::string_view message) {
    std::vector<engine::Ref<engine::GameObject>> shown, hidden;
    bool hideText = false;
    for (const SpecialTypePanel& panel : specialInfoTypes) {
        const bool match = panel.Matches(message);
        auto& list = match ? shown : hidden;
        list.insert(list.end(), panel.items.begin(), panel.items.end());
        if (!match) continue;
        hidden.insert(hidden.end(), panel.hideItems.begin(), panel.hideItems.end());
        if (panel.hideComanageMessageText) hideText = true;
    }
    if (engine::ui::Text* text = info.Get()) UnlockTypePanel::ToggleOjectActive(text, !hideText);
    UnlockTypePanel::ToggleOjectActive(shown, true);
    UnlockTypePanel::ToggleOjectActive(hidden, false);
}

void InfoWindowsCtrl::Answer(const std::string& method) {
    // A closed dialog (answered, or replaced this frame) answers nothing more.
    if (closed_) return;
    // Closing comes before the message, so the called method finds sington empty and can open a
    // new dialog without this one being closed again. The method name refers to a string inside
    // this dialog, which stays valid because destruction waits for the end of the frame. An empty
    // name just closes.
    Close();
    if (method.empty()) return;
    if (engine::GameObject* target = messTarget.Get()) {
        target->SendMessage(method);  // logs when no component of the target has the method
    } else {
        engine::LogError("SendMessage " + method + " has no receiver!", this);
    }
}

void InfoWindowsCtrl::Close() {
    if (closed_) return;
    closed_ = true;
    // Only the dialog that sington points to clears it, so closing any other instance leaves the
    // current one registered.
    if (sington.Get() == this) sington = nullptr;
    engine::Destroy(gameObject());
}

void InfoWindowsCtrl::OnYes() { Answer(messFunction); }
void InfoWindowsCtrl::OnNo() { Answer(noFunction); }
void InfoWindowsCtrl::SuccessUnlock() { Answer(messSuccessFunction); }
void InfoWindowsCtrl::DestroyInfo() { Close(); }
