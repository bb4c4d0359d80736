/*
 * Builds a running engine whose UI comes from the UIRoot template in the content folder, with a
 * stretched image on a lower canvas handed to MInput as its touch surface. Construction does
 * everything in order: types are registered before the content library is made with them, and the
 * surface is wired into MInput before the UI root is instantiated. Callers reach the UI through
 * the manager pointer, which stays null when the template does not load.
 */
#pragma once
// The UI of the game's content with a touch surface underneath. Tests add the managers the
// windows wait for (the round manager, the saved data).

#include "framework/modules/input/MInput.h"
#include "framework/ui/UIM.h"
#include "game/boot/AllTypes.h"
#include "game/ui/UIWMain.h"
#include "platform/assets/ContentLibrary.h"
#include "platform/ui/UISystem.h"
#include "tests/support/TestRuntime.h"

#include <memory>

namespace Loomwork::Modules::Input {
struct MInputSettings {
    static void SetSurface(MInput& m, Platform::UI::Image& image) {
        m._inputImage = Platform::Ref<Platform::UI::Image>(image);
    }
    static void UsePresetAnchor(MInput& m, bool preset) { m._usePresetAnchorPosition = preset; }
};
} // namespace Loomwork::Modules::Input

namespace UITest {

struct MainMenuScene {
    // Members are destroyed from the bottom up: the UI system goes before the runtime whose engine
    // it was built on, and the type registry outlives the content library.
    Platform::Assets::TypeRegistry types;
    std::unique_ptr<Platform::Assets::ContentLibrary> content;
    Platform::Testing::TestRuntime rt;
    Platform::UI::UISystem ui;
    Loomwork::Core::UI::UIManager* manager = nullptr;

    explicit MainMenuScene(const std::string& font = "") : ui(rt.GetEngine(), font) {
        using namespace Platform;
        Ketch::RegisterAllTypes(types);
        content = std::make_unique<Assets::ContentLibrary>(KETCH_SOURCE_DIR "/content", types);
        rt.GetEngine().GetInput().SetScreenSize({540, 960});
        // The touch surface: a canvas under the UI.
        auto& input = rt.Create("InputCanvas");
        input.AddComponent<UI::Canvas>().SortingOrder = 0;
        input.AddComponent<UI::GraphicRaycaster>();
        auto& surface = rt.Create("InputSurface", &input.GetTransform());
        surface.AddComponent<UI::RectTransform>().Stretch();
        auto& image = surface.AddComponent<UI::Image>();
        image.Tint = Color(0.0f);
        {
            Engine::BuildScope scope(rt.GetEngine());
            auto& m = rt.Create("MInput").AddComponent<Loomwork::Modules::Input::MInput>();
            Loomwork::Modules::Input::MInputSettings::SetSurface(m, image);
        }
        auto root = content->LoadTemplate("ui/UIRoot.json");
        if (!root) return;
        // This local hides the member of the same name for the rest of the constructor.
        SceneObject& ui = root->Instantiate(rt.GetEngine(), nullptr);
        manager = ui.GetComponent<Loomwork::Core::UI::UIManager>();
    }
};

} // namespace UITest
