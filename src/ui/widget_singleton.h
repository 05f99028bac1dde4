#pragma once
// wSingleton<T>: a component base with one live instance per T. Instance gives the registered instance while it
// lives, else the first live T on an active object of the loaded scenes (remembered; none is ever created). A
// second T registers nothing and destroys its own object when it is created. Nothing keeps the instance across
// scene loads: each scene holds its own.
#include "engine/core/component.h"
#include "engine/core/game_object.h"

template <class T>
class wSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* live = m_instance.Get()) return live;
        m_instance = engine::FindObjectOfType<T>();
        return m_instance.Get();
    }

    // The creation hook: registers this one, or destroys the object of a second one.
    void Awake() override {
        T* live = m_instance.Get();
        if (!live) m_instance = static_cast<T*>(this);
        else if (live != this) engine::Destroy(gameObject());
    }

protected:
    static inline engine::Ref<T> m_instance;
};
