#include "world/mini_map.h"

#include "engine/base/log.h"

ENGINE_COMPONENT(MiniMap, engine::Component)

void MiniMap::Describe(engine::TypeBuilder<MiniMap>& t) {
    t.Field("scale", &MiniMap::scale);
    t.Field("saveZoomScale", &MiniMap::saveZoomScale);
    t.Field("toggleable", &MiniMap::toggleable);
    t.Field("closeMapScale", &MiniMap::closeMapScale);
    t.Field("openMapScale", &MiniMap::openMapScale);
}

void MiniMap::ToggleMap(bool open) {
    isOpen = open;
    engine::Log(std::string("MiniMap: ") + (open ? "open" : "close") + " (the map is not drawn yet)", this);
}
