/*
 * Keeps the opened panels as a stack whose index 0 is the top, next to m_pooledWidgets, the list
 * of instances it created. Push finds the table row of an id, reuses or creates an instance, deals
 * with the old top and inserts the panel at the front. The pops hide a panel, destroy it after its
 * tween unless it is pooled, and take it off the stack. Showing and hiding raise events whose
 * listeners may push, pop or destroy panels, so the code holds Refs, tests them again and looks
 * entries up by identity before erasing.
 */
#include "ui/widget_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/core/time.h"
#include "engine/scene/instantiate.h"
#include "engine/scene/resources.h"
#include "engine/scene/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "core/morvel_method.h"
#include "ui/widget_composite.h"

namespace Varnel::Widget {

ENGINE_COMPONENT(WidgetManager, wSingleton<WidgetManager>)

void WidgetManager::Describe(engine::TypeBuilder<WidgetManager>& t) {
    t.Field("m_parent", &WidgetManager::m_parent);
    t.Method("UnWindStack", &WidgetManager::UnWindStack);
    t.Method("ClearNullItems", &WidgetManager::ClearNullItems);
    // Pop is overloaded, so the cast is needed to pick the version that takes a bool.
    t.Method("Pop", static_cast<void (WidgetManager::*)(bool)>(&WidgetManager::Pop));
}

namespace {

std::string TimeText() { return engine::text::FormatFloat(static_cast<float>(engine::Time::time)); }

// Removes the first entry that is `w`.
void EraseFirst(std::vector<engine::Ref<Widget>>& list, const Widget* w) {
    // A destroyed panel reads as nullptr, so a null w removes the first dead entry. The pops rely
    // on this when a panel is destroyed during its own hide.
    auto it = std::find_if(list.begin(), list.end(), [w](const engine::Ref<Widget>& r) { return r.Get() == w; });
    if (it != list.end()) list.erase(it);
}

}  // namespace

void WidgetManager::Awake() {
    wSingleton<WidgetManager>::Awake();
    // A parent set on the component wins; the tag lookup is the fallback.
    if (m_parent) return;
    if (engine::GameObject* tagged = engine::GameObject::FindWithTag("Parent")) m_parent = tagged->transform();
    else engine::LogError("<color=red>Create new tag Parent & assign it to Canvas(parent):</color>", this);
}

// ---- opening ----

Widget* WidgetManager::Push(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive,
                            bool firstChild, bool isPlayShowTween) {
    engine::Log("start Push" + ToString(id) + " --> Time :" + TimeText());
    ClearNullItems();
    const engine::Ref<Widget> top = m_stack.empty() ? nullptr : m_stack.front().Get();
    // Pushing the id that is already on top returns the open panel without another Init or Show.
    if (top && top->m_id == id) return top.Get();

    // Everything that can fail is settled before the stack changes.
    const WidgetData* found = GetWidgetData(id);
    if (!found) {
        // GetWidgetData has already logged a table that could not be loaded; this message is for a
        // loaded table without the id.
        if (m_database) engine::LogError("Widget template entry not found: " + ToString(id), this);
        return nullptr;
    }
    // Copied because the pointer leads into the table's vector, which code run while loading and
    // instantiating could change.
    const WidgetData row = *found;
    const engine::Ref<Widget> panel = AcquireInstance(id, row);
    if (!panel) return nullptr;

    if (top) {
        // The old top goes when the caller passes lastActive false, or when a dialog is pushed
        // onto a dialog. With lastActive true, a dialog pushed onto an ordinary panel leaves that
        // panel shown underneath.
        const bool replaced = !lastActive || (row.dialogWidget && top->m_isDialog);
        if (replaced) top->Hide(isPlayHideTween);
        // Hide may have destroyed the old top through a listener, hence the second test. Passing
        // lastInteractive false blocks input on the covered panel until a later Widget::Show makes
        // it interactable again.
        if (top)
            if (engine::ui::CanvasGroup* group = top->CanvasGroup()) group->interactable = lastInteractive;
        // A replaced top leaves the stack; it is not destroyed and stays in m_pooledWidgets.
        if (replaced) EraseFirst(m_stack, top.Get());
    }
    // Listeners of the old top's hide may have destroyed the new panel as well.
    if (!panel) return nullptr;

    // A panel with its own Canvas is not reparented; it becomes a candidate parent for later
    // panels in TopAvailableParent.
    if (engine::ui::Canvas* canvas = panel->GetComponent<engine::ui::Canvas>()) additionParent.emplace_back(canvas);
    else panel->transform()->SetParent(TopAvailableParent(), false);
    if (firstChild) panel->transform()->SetAsFirstSibling();
    else panel->transform()->SetAsLastSibling();

    // Init comes before Show, so OnShow listeners meet a panel that is already initialised.
    panel->Init();
    if (panel) panel->Show(isPlayShowTween);
    if (!panel) return nullptr;
    // Inserted only now, so during Init and OnShow the new panel is not yet on the stack. A panel
    // pushed from inside those calls is inserted earlier and ends up below this one.
    m_stack.insert(m_stack.begin(), panel);
    return panel.Get();
}

Widget* WidgetManager::AcquireInstance(WidgetName id, const WidgetData& row) {
    Widget* pooled = GetPooledWidget(id);
    // An instance that is not pooled may still be listed while its hide tween runs. It is due to
    // be destroyed, so it is passed over and a new one is made.
    if (pooled && pooled->m_isPool) return pooled;

    auto tpl = engine::Resources::Load<engine::Template>(row.perfabPath);
    if (!tpl) {
        engine::LogError("The template \"" + row.perfabPath + "\" of the panel " + ToString(id) +
                             " cannot be loaded; the panel is not opened",
                         this);
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(tpl);
    if (!go) return nullptr;
    Widget* widget = go->GetComponent<Widget>();
    if (!widget) {
        engine::LogError("The template \"" + row.perfabPath + "\" of the panel " + ToString(id) +
                             " has no Widget on its root; the panel is not opened",
                         this);
        // Destruction waits for the end of the frame, so the object is switched off first to keep
        // it from showing until then.
        go->SetActive(false);
        engine::Destroy(go);
        return nullptr;
    }
    // The flags are copied to the instance because the pops decide by m_isPool and Push by
    // m_isDialog, without going back to the table.
    widget->m_isPool = row.PoolOnLoad;
    widget->m_isDialog = row.dialogWidget;
    widget->m_id = id;
    // Listed whether pooled or not: UnWindStack destroys what is in this list, so an instance left
    // out would outlive it.
    m_pooledWidgets.emplace_back(widget);
    return widget;
}

Widget* WidgetManager::Push(WidgetName compositieId, WidgetName id, bool isPlayHideTween, bool lastActive,
                            bool lastInteractive, bool firstChild, bool isPlayShowTween) {
    // An id with a row of its own is pushed as a panel and compositieId is ignored. Only an id
    // without a row is treated as a tab of the composite.
    if (compositieId == WidgetName::None || GetWidgetData(id))
        return Push(id, isPlayHideTween, lastActive, lastInteractive, firstChild, isPlayShowTween);
    // If the composite is already on top, this returns it unchanged and just the tab switches.
    Widget* pushed = Push(compositieId, isPlayHideTween, lastActive, lastInteractive, firstChild, isPlayShowTween);
    if (!pushed) return nullptr;
    if (auto* composite = dynamic_cast<CompositieWidget*>(pushed)) {
        composite->ChangeToWidget(id, isPlayHideTween, isPlayShowTween);
    } else {
        engine::LogError("The panel " + ToString(compositieId) + " is not a CompositieWidget; its tab " +
                             ToString(id) + " is not opened",
                         pushed);
    }
    // The result is the panel on the stack, not the tab, and it is returned even when the tab
    // could not be opened.
    return pushed;
}

Widget* WidgetManager::Push(const WidgetPushData* data) {
    if (!data) return nullptr;
    return Push(data->compositieId, data->id, data->isPlayHideTween, data->lastActive, data->lastInteractive,
                data->firstChild, data->isPlayShowTween);
}

Widget* WidgetManager::SetPushOver(WidgetName id, bool lastActive, bool lastInteractive, bool firstChild) {
    return Push(id, false, lastActive, lastInteractive, firstChild, false);
}

// The flags are lastActive, lastInteractive, firstChild and isPlayShowTween: covered panels stay
// visible but take no input.
Widget* WidgetManager::PushWidgets(const std::vector<WidgetName>& ids) { return PushWidgets(true, false, false, true, ids); }

Widget* WidgetManager::PushWidgets(bool lastActive, bool isPlayShowTween, const std::vector<WidgetName>& ids) {
    return PushWidgets(lastActive, false, false, isPlayShowTween, ids);
}

Widget* WidgetManager::PushWidgets(bool lastActive, bool lastInteractive, bool firstChild, bool isPlayShowTween,
                                   const std::vector<WidgetName>& ids) {
    Widget* last = nullptr;
    // Copied because listeners run during each push and could change the caller's list.
    const std::vector<WidgetName> snapshot = ids;
    // The last panel is shown without a tween: for three ids i + 1 is 1, 2, 3, and 3 equals the
    // size. The result is that of the last push, so it is nullptr for an empty list or when that
    // push fails.
    for (size_t i = 0; i < snapshot.size(); ++i)
        last = Push(snapshot[i], false, lastActive, lastInteractive, firstChild,
                    isPlayShowTween && i + 1 != snapshot.size());
    return last;
}

void WidgetManager::PushWidgets(const std::vector<WidgetPushData>& datas) {
    const std::vector<WidgetPushData> snapshot = datas;
    for (const WidgetPushData& data : snapshot) Push(&data);
}

// ---- closing ----

void WidgetManager::DestroyAfterHide(Widget* widget) {
    UITween* own = widget->UITweens();
    // Has to run after Widget::Hide, which leaves this handle set only if the own tween is really
    // running.
    if (own && own->waitForDestroyTweener) {
        // The hide tween is running: the panel goes when it ends.
        _UITween = own;
        const engine::Ref<WidgetManager> self(this);
        const engine::Ref<Widget> closing(widget);
        // Takes the place of the callback from Widget::Hide that would switch the object off. If
        // the panel is shown again before the tween ends, StopOwnTween drops this one and the
        // panel lives on, still listed in m_pooledWidgets. Either object may be gone by the end,
        // so both are held as Refs and tested.
        own->OverCallBack = [self, closing] {
            if (WidgetManager* manager = self.Get()) EraseFirst(manager->m_pooledWidgets, closing.Get());
            if (Widget* w = closing.Get()) w->DestroyWidget();
        };
        return;
    }
    EraseFirst(m_pooledWidgets, widget);
    widget->DestroyWidget();
}

void WidgetManager::Pop(bool isPlayShowTween) {
    ClearNullItems();
    if (m_stack.empty()) {
        engine::Log("<color=red>There is no more Widget in stack:</color>", this);
        return;
    }
    const engine::Ref<Widget> top = m_stack.front();
    // The panel below is shown before the top starts to hide, so it is already in place behind it.
    // Its show tween plays only if it is a dialog; an ordinary panel jumps to its shown values.
    if (m_stack.size() >= 2)
        if (Widget* below = m_stack[1].Get()) below->Show(isPlayShowTween && below->m_isDialog);
    if (top) top->Hide(true);
    if (top && !top->m_isPool) DestroyAfterHide(top.Get());
    // A listener may have pushed another panel meanwhile. Erasing the front blindly would then
    // remove the wrong entry, so this panel is searched for instead.
    if (!m_stack.empty() && m_stack.front() == top) m_stack.erase(m_stack.begin());
    else EraseFirst(m_stack, top.Get());
}

void WidgetManager::Pop(WidgetName id, bool isPlayShowTween) {
    ClearNullItems();
    if (m_stack.empty()) {
        engine::Log("<color=red>There is no more item in stack:</color>", this);
        return;
    }
    const engine::Ref<Widget> named = GetWidget(id);
    // An id that is not on the stack ends the call before any panel is shown or hidden.
    if (!named) {
        engine::Log("<color=red>There is no Active Widget by this Id:</color> " + ToString(id), this);
        return;
    }
    // Only a pop that closes something reveals the entry under the top.
    if (m_stack.size() >= 2)
        if (Widget* below = m_stack[1].Get()) below->Show(isPlayShowTween);
    // Tested again because the Show above may have destroyed the panel through a listener.
    if (named) named->Hide(true);
    if (named && !named->m_isPool) DestroyAfterHide(named.Get());
    EraseFirst(m_stack, named.Get());
}

bool WidgetManager::Pop(Widget* instance, bool isPlayShowTween) {
    ClearNullItems();
    if (!instance || std::find(m_stack.begin(), m_stack.end(), engine::Ref<Widget>(instance)) == m_stack.end())
        return false;
    // The top goes through Pop(bool), which also reveals the panel below. One deeper in the stack
    // is just hidden and removed, since the top stays where it is.
    if (m_stack.front().Get() == instance) {
        Pop(isPlayShowTween);
        return true;
    }
    const engine::Ref<Widget> keep(instance);
    instance->Hide(true);
    if (keep && !keep->m_isPool) DestroyAfterHide(keep.Get());
    EraseFirst(m_stack, keep.Get());
    return true;
}

void WidgetManager::SetPopOver(WidgetName id) {
    ClearNullItems();
    if (m_stack.empty()) {
        engine::Log("<color=red>There is no more item in stack:</color>", this);
        return;
    }
    const engine::Ref<Widget> named = GetWidget(id);
    if (!named) {
        engine::Log("<color=red>There is no Active Widget by this Id:</color> " + ToString(id), this);
        return;
    }
    // Hides at once and, unlike the pops, neither shows the panel below nor destroys this one,
    // which stays in m_pooledWidgets.
    named->Hide(false);
    EraseFirst(m_stack, named.Get());
}

void WidgetManager::UnWindStack() {
    // Works from the instance list rather than the stack, so pooled panels that are closed at the
    // moment are destroyed too. The copy keeps the loop valid if a DestroyWidget override calls
    // back into the manager.
    const auto snapshot = m_pooledWidgets;
    for (const auto& w : snapshot)
        if (Widget* widget = w.Get()) widget->DestroyWidget();
    m_stack.clear();
    m_pooledWidgets.clear();
}

// ---- queries ----

void WidgetManager::UpdateWidget(WidgetName id) {
    if (Widget* w = GetWidget(id)) w->UpdateWidget();
}

// Searches from the top down, so of several panels with the same id the uppermost is found.
Widget* WidgetManager::GetWidget(WidgetName id) {
    for (const auto& r : m_stack)
        if (Widget* w = r.Get(); w && w->m_id == id) return w;
    return nullptr;
}

Widget* WidgetManager::GetWidget(int index) {
    if (index < 0 || index >= nowStackSize()) return nullptr;
    return m_stack[static_cast<size_t>(index)].Get();
}

Widget* WidgetManager::GetTopWidget() { return m_stack.empty() ? nullptr : m_stack.front().Get(); }

bool WidgetManager::CheckTopWidget(WidgetName id) {
    Widget* top = GetTopWidget();
    if (!top) return false;
    if (top->m_id == id) return true;
    auto* composite = dynamic_cast<CompositieWidget*>(top);
    // An open tab counts as being on top together with its composite. The panel test matters for
    // id None: a composite with no open tab holds that id in currentElement and would otherwise
    // match.
    return composite && composite->currentElement.tabWidget && composite->currentElement.id == id;
}

const WidgetData* WidgetManager::GetWidgetData(WidgetName id) {
    WidgetDatabase* table = Database();
    if (!table) {
        engine::LogError("Widget template entry not found: " + ToString(id) +
                             " (the panel table \"WidgetDatabase\" cannot be read)",
                         this);
        return nullptr;
    }
    // A missing id is not logged here, so the composite Push can use this call to ask whether an
    // id has its own row.
    return table->Find(id);
}

std::string WidgetManager::GetWidgetPath(WidgetName id) {
    const WidgetData* row = GetWidgetData(id);
    return row ? row->perfabPath : std::string();
}

Widget* WidgetManager::GetPooledWidget(WidgetName id) {
    for (const auto& r : m_pooledWidgets)
        if (Widget* w = r.Get(); w && w->m_id == id) return w;
    return nullptr;
}

// Entries of panels destroyed elsewhere stay in the lists as empty Refs. Push and the pops call
// this first, so that positions 0 and 1 mean the top and the panel below it.
void WidgetManager::ClearNullItems() {
    MorvelMethod::ClearNullItem(m_stack);
    MorvelMethod::ClearNullItem(m_pooledWidgets);
}

engine::Transform* WidgetManager::TopAvailableParent() {
    // Dead canvases have to go first, because the loop below dereferences each entry it visits.
    std::erase_if(additionParent, [](const engine::Ref<engine::ui::Canvas>& c) { return !c; });
    // Goes from the newest canvas to the oldest: with A, B and C added in that order and C
    // inactive, B is chosen. If none is active, m_parent is used.
    for (auto it = additionParent.rbegin(); it != additionParent.rend(); ++it)
        if ((*it)->gameObject()->activeInHierarchy()) return (*it)->transform();
    return m_parent.Get();
}

WidgetDatabase* WidgetManager::Database() {
    // Loaded on first use and then kept. A failed load leaves m_database empty, so the next call
    // tries again.
    if (!m_database) m_database = engine::Resources::Load<WidgetDatabase>("WidgetDatabase");
    return m_database.get();
}

// ---- the push record ----

Widget* WidgetPushData::Push() const {
    WidgetManager* manager = WidgetManager::Instance();
    if (!manager) {
        engine::LogError("No WidgetManager in the scene to open " + Varnel::Widget::ToString(id));
        return nullptr;
    }
    return manager->Push(compositieId, id, isPlayHideTween, lastActive, lastInteractive, firstChild, isPlayShowTween);
}

std::string WidgetPushData::ToString() const {
    // Covers the first five fields; firstChild and isPlayShowTween do not appear, so two records
    // that differ only there give the same text.
    return Varnel::Widget::ToString(compositieId) + ", " + Varnel::Widget::ToString(id) + ", " +
           engine::text::BoolText(isPlayHideTween) + ", " + engine::text::BoolText(lastActive) + ", " +
           engine::text::BoolText(lastInteractive);
}

ENGINE_RECORD(WidgetPushData)

void WidgetPushData::Describe(engine::RecordBuilder<WidgetPushData>& r) {
    r.Field("compositieId", &WidgetPushData::compositieId);
    r.Field("id", &WidgetPushData::id);
    r.Field("isPlayHideTween", &WidgetPushData::isPlayHideTween);
    r.Field("lastActive", &WidgetPushData::lastActive);
    r.Field("lastInteractive", &WidgetPushData::lastInteractive);
    r.Field("firstChild", &WidgetPushData::firstChild);
    r.Field("isPlayShowTween", &WidgetPushData::isPlayShowTween);
}

}  // namespace Varnel::Widget
