#pragma once
// The UI configuration: which entity templates exist (and which are made in the first frame),
// and the transition templates by key.

#include "framework/ui/UIEntity.h"
#include "platform/assets/ConfigAsset.h"
#include "platform/assets/References.h"

#include <map>
#include <string>
#include <vector>

namespace Loomwork::Core::UI {

class UITransition;

struct UIEntityData {
    /// Its root carries a UIEntity, a canvas and a graphic raycaster.
    Platform::Assets::TemplateRef<UIEntity> Template;
    /// Made before the others, all in the first frame; the rest follow one per frame.
    bool LoadAtStartUp = false;

    static void Describe(Platform::Assets::Fields<UIEntityData>& f) {
        f.Field("Template", &UIEntityData::Template).Field("LoadAtStartUp", &UIEntityData::LoadAtStartUp);
    }
};

/// Transition key -> template whose root carries a UITransition, a canvas and a raycaster.
using TransitionsDictionary = std::map<std::string, Platform::Assets::TemplateRef<UITransition>>;

class UIConfig : public Platform::Assets::ConfigAsset {
public:
    std::vector<UIEntityData> UIEntities;
    TransitionsDictionary Transitions;

    static void Describe(Platform::Assets::Fields<UIConfig>& f);
};

} // namespace Loomwork::Core::UI
