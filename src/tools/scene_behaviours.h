#pragma once
// Small components authors put on scene objects and templates for a behaviour without code: a gauge that animates
// a value against a maximum (ImageSlot), an object stretched and turned toward a point (LineItemTrack), a renderer
// switched at creation or start (MeshRendererInit), particles that keep moving while the game is paused
// (RealTimeParticle), a periodically rendered reflection cube map (RenderSkyboxCubemap), a layer applied at creation
// or start (SetGameObjectLayer), an object kept at the centre of a group (TransformCenterPositionTrack) and an object
// copying another's position and rotation axis by axis (TransformTrack). Game code never calls them.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {
class Camera;
class MeshRenderer;
class ParticleSystem;
namespace gfx {
class Material;
class RenderTexture;
}  // namespace gfx
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine
namespace UITween_old {
class UITween;
}

class ImageSlot : public engine::Component {
    ENGINE_TYPE(ImageSlot)
public:
    std::string head, middle = "/", trail = "t", strFormat = "f0";
    bool onlyShowPercent = false, onlyShowTotal = false, onlyShowCurrent = false;
    engine::Ref<engine::ui::Text> text;
    float maxSlot = 0, targetSlot = 0, currentSlot = 0;
    engine::Ref<engine::ui::Image> currentImage, currentTargetImage, targetMaxImage, colorChangeImage;
    engine::Color normalColor = engine::Color::White(), warningColor = engine::Color::Red();
    float targetPercent = 0;
    float currentPercent = -1;
    engine::Ref<engine::ui::Image> targetPoleImage, currentPoleImage;
    engine::Vector3 targetPoleStartLocalPosition{0, 0, 0}, targetPoleEndLocalPosition{0, 0, 0};
    engine::Ref<engine::Transform> rotationPointer;
    engine::Vector3 targetRotationPointerStartRotation{0, 0, 0}, targetRotationPointerEndRotation{0, 0, 0};
    engine::Ref<engine::ui::Image> warningImage;
    float warningTimeLeft = 2;
    engine::Ref<UITween_old::UITween> warningTween;
    engine::Vector2 warningFillValue{0, 0};
    float maxDelataSpeed = 100;
    std::vector<engine::Ref<UITween_old::UITween>> upFillTweening, downFillTweening;

    void Init(float max, float target);
    void FreshInfo(float currentValue, bool refreshImmediately);
    // Bound to buttons: FreshInfo(value, false).
    void FreshValue(float currentValue) { FreshInfo(currentValue, false); }
    void Start() override;
    // The display at currentPercent (text, fills, pole, colour, needle).
    void Refresh();
    void Update() override;

private:
    // A maximum of 0 (or none) shows the fraction 0.
    static float Fraction(float value, float max);
};

class LineItemTrack : public engine::Component {
    ENGINE_TYPE(LineItemTrack)
public:
    enum class LineAxis { X = 0, Y = 1, Z = 2 };
    LineAxis axis = LineAxis::Z;
    engine::Ref<engine::Transform> rootItem;
    engine::Ref<engine::Transform> targetDot;
    float unitLength = 1;
    engine::Ref<engine::Transform> UpDirection;
    engine::Vector3 targetScale{1, 1, 1};

    void FreshLine();
    void AutoFindTarget();
    void RenameTarget();
    void CaculateUnitLength();
    void SetValue(engine::Vector3& v, LineAxis a, float value) const;
    float GetValue(const engine::Vector3& v, LineAxis a) const;
    void Reset();
    void Update() override;
};

class MeshRendererInit : public engine::Component {
    ENGINE_TYPE(MeshRendererInit)
public:
    bool initInAwake = true;
    engine::Ref<engine::MeshRenderer> targetRenderer;
    bool targetFlag = false;
    void SetMeshRendererState(bool flag);
    void SetMeshRendererState();
    void Reset();
    void Awake() override;
    void Start() override;
};

class RealTimeParticle : public engine::Component {
    ENGINE_TYPE(RealTimeParticle)
public:
    bool useUnscaleDelta = true;
    engine::Ref<engine::ParticleSystem> _particle;
    float _deltaTime = 0, _timeAtLastFrame = 0;
    void Awake() override;
    void Update() override;
};

class RenderSkyboxCubemap : public engine::Component {
    ENGINE_TYPE(RenderSkyboxCubemap)
public:
    enum class TextureFormat { RGB24 = 0, RGBA32 = 1 };
    // The six faces (+x, -x, +y, -y, +z, -z), each textureSize square.
    struct Cubemap {
        int size = 0;
        TextureFormat format = TextureFormat::RGB24;
        std::array<std::shared_ptr<engine::gfx::RenderTexture>, 6> faces;
    };

    bool useRealtimeReflection = false;
    int frameCountInterval = 30;
    int textureSize = 128;
    engine::Ref<engine::Camera> renderCamera;
    bool alwayCreatNew = true;
    std::shared_ptr<Cubemap> cubemap;
    TextureFormat targetFormat = TextureFormat::RGB24;
    std::vector<std::shared_ptr<engine::gfx::Material>> targetMaterials;
    std::vector<std::string> targetProprotyNames;
    std::string saveTexturesPath;

    // Renders the camera into the six faces (without a GL context nothing is drawn: the request is counted).
    std::shared_ptr<Cubemap> RenderCubemap();
    int renderRequests() const { return renderRequests_; }
    int facesRendered() const { return facesRendered_; }
    void Update() override;

private:
    int renderRequests_ = 0;
    int facesRendered_ = 0;
};

class SetGameObjectLayer : public engine::Component {
    ENGINE_TYPE(SetGameObjectLayer)
public:
    std::string targetlayerName = "Ground";
    bool includeChildren = true;
    bool initInAwake = true;
    void SetToTargetLayer();
    void Reset();
    void Awake() override;
    void Start() override;
};

class TransformCenterPositionTrack : public engine::Component {
    ENGINE_TYPE(TransformCenterPositionTrack)
public:
    using compareFunction = std::function<float(float, float)>;
    engine::Ref<engine::Transform> centerTransform;
    engine::Vector3 position{0, 0, 0};
    std::vector<engine::Ref<engine::Transform>> itemList;
    bool autoTrack = true;
    void TrackCenterPosition();
    static engine::Vector3 ClampPosition(engine::Vector3 current, engine::Vector3 position, const compareFunction& f);
    void Reset();
    void Start() override;
    void Update() override;
};

class TransformTrack : public engine::Component {
    ENGINE_TYPE(TransformTrack)
public:
    engine::Vector3 tempValue{0, 0, 0};
    engine::Ref<engine::Transform> targetTrackPositionTransform, currentPositionTransform;
    engine::Vector3 targetPositionValue{0, 0, 0};
    engine::Vector3 trackPositionFlag{1, 1, 1};
    bool trackPositionUseLocalSpace = false;
    engine::Ref<engine::Transform> targetTrackRotationTransform, currentRotationTransform;
    engine::Vector3 targetRotaitionValue{0, 0, 0};
    engine::Vector3 trackRotationFlag{1, 1, 1};
    bool trackRotationUseLocalSpace = false;
    void TrackInfo();
    static engine::Vector3 GetTargetValue(engine::Vector3 target, engine::Vector3 current, engine::Vector3 flag);
    void Reset();
    void Update() override;
};
