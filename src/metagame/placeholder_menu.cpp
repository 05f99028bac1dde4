#include "metagame/placeholder_menu.h"

#include <algorithm>

#include "core/loading.h"
#include "core/main.h"

ENGINE_COMPONENT(PlaceholderMenu, engine::Component)
void PlaceholderMenu::Describe(engine::TypeBuilder<PlaceholderMenu>& t) {
    t.Field("modeType", &PlaceholderMenu::modeType);
    t.Field("level", &PlaceholderMenu::level);
    t.Method("PlayLevel", &PlaceholderMenu::PlayLevel);
    t.Method("OpenScene", &PlaceholderMenu::OpenScene);
}

void PlaceholderMenu::PlayLevel() {
    // The mode first: the current level is stored per mode (nowlevel or nowPipeLevel).
    ModeInfo::GetSington()->SetNowModeType(modeType);
    Main::Sington()->SetNowlevel(std::max(1, level));
    Loading::LoadScene("ingame", "Loading");
}

void PlaceholderMenu::OpenScene(std::string sceneName) { Loading::LoadScene(sceneName, "Loading"); }
