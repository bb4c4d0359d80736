#include "game/ui/UITypes.h"

#include "game/ui/CJumpTutorialActivation.h"
#include "game/ui/CSColorSchemePictures.h"
#include "game/ui/STutorial.h"
#include "game/ui/UICoinFlight.h"
#include "game/ui/UIConfetti.h"
#include "game/ui/UIElementJoystick.h"
#include "game/ui/UIElementTutor8.h"
#include "game/ui/UIElementTutorDragTo.h"
#include "game/ui/UIElementTutorHoldTo.h"
#include "game/ui/UIElementTutorSwipeTo.h"
#include "game/ui/UIPJoystick.h"
#include "game/ui/UIPLevelIndicator.h"
#include "game/ui/UIPMoneyIndicator.h"
#include "game/ui/UIPPause.h"
#include "game/ui/UIPRoundProgress.h"
#include "game/ui/UIPSettings.h"
#include "game/ui/UIPShotJumpScreenFx.h"
#include "game/ui/UIPShotJumpTime.h"
#include "game/ui/UIPTutorFinger.h"
#include "game/ui/UIPTutorial.h"
#include "game/ui/UIPWriting.h"
#include "game/ui/UIPulse.h"
#include "game/ui/UISafeArea.h"
#include "game/ui/UITutorLook.h"
#include "game/ui/UIWGameplay.h"
#include "game/ui/UIWMain.h"
#include "game/ui/UIWRoundEnd.h"
#include "platform/assets/TypeRegistry.h"

namespace Ketch::UI {

void RegisterTypes(Platform::Assets::TypeRegistry& registry) {
    registry.Add<UIWMain>();
    registry.Add<UIWGameplay>();
    registry.Add<UIWRoundEnd>();
    registry.Add<UIPRoundProgress>();
    registry.Add<UIPLevelIndicator>();
    registry.Add<UIPMoneyIndicator>();
    registry.Add<UIPSettings>();
    registry.Add<UIPPause>();
    registry.Add<UIPJoystick>();
    registry.Add<UIElementJoystick>();
    registry.Add<UIPShotJumpScreenFx>();
    registry.Add<UIPShotJumpTime>();
    registry.Add<UIPWriting>();
    registry.Add<UISafeArea>();
    registry.Add<UIConfetti>();
    registry.Add<UICoinFlight>();
    registry.Add<UIPulse>();
    registry.Add<UIShapeSprite>();
    registry.Add<UIAlphaFollow>();
    registry.Add<UIPTutorial>();
    registry.Add<UIPTutorFinger>();
    registry.Add<UIElementTutorSwipeTo>();
    registry.Add<UIElementTutorHoldTo>();
    registry.Add<UIElementTutorDragTo>();
    registry.Add<UIElementTutor8>();
    registry.Add<Components::CJumpTutorialActivation>();
    registry.Add<Systems::STutorial>();
    registry.Add<Components::CColorSchemePictureColor>();
    registry.Add<Components::CColorSchemePictureSprite>();
    registry.Add<Systems::CSColorSchemePictureColor>();
    registry.Add<Systems::CSColorSchemePictureSprite>();
}

} // namespace Ketch::UI
