#include "core/coins.h"

#include <string>

#include "core/main.h"

ENGINE_COMPONENT(Coins, engine::Component)
void Coins::Describe(engine::TypeBuilder<Coins>& t) {
    t.Field("text", &Coins::text);
    t.Method("Refresh", &Coins::Refresh);
}

void Coins::Start() { InvokeRepeating([this] { Refresh(); }, 0.01f, 0.5f, "Refresh"); }

void Coins::Refresh() {
    engine::Component* label = text.Get();
    if (!label) return;
    auto user = Main::Sington()->GetUserData();
    if (!user) return;
    // The text component is reached by its field name, whichever UI text class it is.
    engine::SetFieldByName(*label, "text", engine::Value(std::to_string(user->money.Get())));
}
