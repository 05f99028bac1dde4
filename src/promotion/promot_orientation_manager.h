#pragma once
// Screen orientation for promotion panels laid out for another orientation than the game's. The manager turns
// the screen to a panel's settings and back to the game's own (remembered when the manager is made); when
// auto-rotation is asked for it holds the screen at an allowed orientation until the player turns the device,
// so the screen never jumps to an orientation the panel does not allow.
//
// The screen and the device are reached through ScreenOrientationService: a desktop reports a landscape
// screen and a device lying landscape; tests script both.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Quillet {

enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               AutoRotation = 5 };
enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                               FaceUp = 5, FaceDown = 6 };

const char* ScreenOrientationName(ScreenOrientation o);

// The screen's orientation settings and the device's physical orientation.
struct ScreenOrientationService {
    static inline ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    static inline bool autorotateToLandscapeRight = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline bool autorotateToPortrait = false;
    static inline bool autorotateToPortraitUpsideDown = false;
    static inline DeviceOrientation device = DeviceOrientation::LandscapeLeft;
    // Whether the device accepts upside-down portrait (a refusing device reports Portrait at once).
    static inline bool deviceAllowsUpsideDown = true;
    // Sets the screen orientation; AutoRotation leaves the current orientation until the device turns.
    static void SetOrientation(ScreenOrientation o);
    static void Reset();
};

struct ScreenOrientationConfig {
    std::string name;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    bool autorotateToLandscapeRight = false;
    bool autorotateToLandscapeLeft = false;
    bool autorotateToPortrait = false;
    bool autorotateToPortraitUpsideDown = false;

    static inline ScreenOrientationConfig* initOrientationConfig_ = nullptr;
    static ScreenOrientationConfig GetOrientationConfig();
    static const ScreenOrientationConfig& InitOrientationConfig();
    static bool CheckIsAutoRotation(const ScreenOrientationConfig& config);
    static ScreenOrientation ClampScreenDirectionType(ScreenOrientation o);
    std::string ToString() const;
    static void ResetStatics();
};

class PromotOrientationManager : public engine::Component {
    ENGINE_TYPE(PromotOrientationManager)

public:
    bool useOldDefaultSet = false;
    ScreenOrientationConfig oldInitOrientationConfig;
    ScreenOrientationConfig target;
    ScreenOrientation preOrientation = ScreenOrientation::AutoRotation;
    ScreenOrientation tempOrientation = ScreenOrientation::AutoRotation;
    bool needCheckScreenRotation = false;
    bool hasSetAutoRotation = false;
    bool allowPortraitUpsideDown = true;

    static inline engine::Ref<PromotOrientationManager> instance;
    static inline bool wasMade = false;
    static PromotOrientationManager* Instance();
    void RenameInstance();
    static void ResetStatics();

    static ScreenOrientation screenOrientation();
    static DeviceOrientation deviceOrientation();
    static ScreenOrientation screenDirection();
    static ScreenOrientation deviceDirection();
    static bool GetTargetScreenDirection(DeviceOrientation device, ScreenOrientation& direction);

    void SetOrientationConfig(const ScreenOrientationConfig& config);
    void SetOrientationConfig(ScreenOrientation o, bool landscapeRight, bool landscapeLeft, bool portrait,
                              bool upsideDown);
    void SetToInitOrientationConfig() { SetOrientationConfig(oldInitOrientationConfig); }
    static bool CheckIsAvailableOrientation(ScreenOrientation o, const ScreenOrientationConfig& config);
    static void SetScreenOrientationAndCheckUpsideDown(ScreenOrientation o, bool& allowUpsideDown);
    std::string GetTargetConfigInfo() const;

    void Update() override;
    void OnDestroy() override;
};

}  // namespace Quillet
