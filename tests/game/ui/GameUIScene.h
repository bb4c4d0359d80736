/*
 * Builds the whole game UI in a test, on top of real managers and an in-memory store, and gives
 * tests access to its private parts. The constructor works in a fixed order: the store is
 * registered as a service, content is loaded, the input surface and the managers are created, and
 * only then is the UI root instantiated and stepped until its entities exist. Tests then show a
 * window through the scene and inspect it with the accessors.
 */
#pragma once
// The game's UI content over the managers it talks to: saved data on a memory store, the
// configuration, the world (empty), the round manager, input on a touch surface and the
// operations the windows run.
// Every window and panel of the configuration exists once it is built.

#include "framework/core/managers/Managers.h"
#include "framework/core/operations/Operations.h"
#include "game/app/AppCore.h"
#include "game/app/MConfig.h"
#include "game/app/MData.h"
#include "game/app/MGame.h"
#include "game/app/MWorld.h"
#include "game/app/ShowRateUsOperation.h"
#include "game/ui/UIPJoystick.h"
#include "game/ui/UIPRoundProgress.h"
#include "game/ui/UIPSettings.h"
#include "game/ui/UIPShotJumpTime.h"
#include "game/ui/UIPWriting.h"
#include "game/ui/UIWGameplay.h"
#include "game/ui/UIWRoundEnd.h"
#include "platform/storage/IPrefsBackend.h"
#include "platform/storage/PrefsStore.h"
#include "tests/game/app/GameContent.h"
#include "tests/game/ui/MainMenuScene.h" // MInputSettings

#include <gtest/gtest.h>

namespace Ketch::AppManagers {
// Gives the configuration manager its private references by hand, each as a content path together
// with the object loaded from it. It has to run inside the build scope that creates the manager,
// so that they are there when the manager comes to life.
struct MConfigSettings {
    static void FromContent(MConfig& m, Platform::Assets::ContentLibrary& c) {
        m._devConfig = {"configs/DevConfig.json", c.LoadConfig<Configs::DevConfig>("configs/DevConfig.json")};
        m._coreConfig = {"configs/CoreConfig.json",
                         c.LoadConfig<Configs::CoreConfig>("configs/CoreConfig.json")};
        m._cameraConfig = {"configs/CameraConfig.json",
                           c.LoadConfig<Configs::CameraConfig>("configs/CameraConfig.json")};
        m._levelsConfig = {"configs/LevelsConfig.json",
                           c.LoadConfig<Configs::LevelsConfig>("configs/LevelsConfig.json")};
        m._curvesConfig = {"configs/CurvesConfig.json",
                           c.LoadConfig<Configs::CurvesConfig>("configs/CurvesConfig.json")};
    }
};
} // namespace Ketch::AppManagers

namespace Ketch::UI {
/// Designer references of the windows and panels, for tests.
struct UIAuthoring {
    static Platform::UI::Text* RewardText(UIWRoundEnd& w) { return w._rewardText.Get(); }
    // The window has separate texts for a win and a loss; the flag picks the one that belongs to
    // the result under test, as it does for the variants below.
    static Platform::UI::Text* LevelText(UIWRoundEnd& w, bool won) {
        return (won ? w._levelText1 : w._levelText2).Get();
    }
    static Platform::SceneObject* Variant(UIWRoundEnd& w, bool won) {
        return (won ? w._winVariant : w._loseVariant).Get();
    }
    static Platform::SceneObject* Particles(UIWRoundEnd& w) { return w._winParticles.Get(); }
    static Platform::UI::Button* NoThanks(UIWRoundEnd& w) { return w._noThanksButton.Get(); }
    static Platform::UI::Image* Fill(UIPRoundProgress& p) { return p._fillImage.Get(); }
    static Platform::UI::Text* Percent(UIPRoundProgress& p) { return p._progressText.Get(); }
    static Platform::UI::Image* Fill(UIPShotJumpTime& p) { return p._fillImage.Get(); }
    static Platform::UI::Text* Text(UIPWriting& p) { return p._writingText.Get(); }
    // A reference to the window's own list, so it is valid only as long as the window is.
    static const std::vector<Platform::Ref<Platform::UI::RectTransform>>& Marks(UIWGameplay& w) {
        return w._shotMarks;
    }
    static Platform::UI::Button* SettingsButton(UIPSettings& p) { return p._settingsButton.Get(); }
    static Platform::UI::Button* SoundButton(UIPSettings& p) { return p._soundButton.Get(); }
    static Platform::UI::Image* SoundIcon(UIPSettings& p) { return p._soundIcon.Get(); }
    static Platform::SceneObject* OpenedPart(UIPSettings& p) { return p._openedPart.Get(); }
    // Unlike the accessors around it, this one writes: it switches the joystick panel between its
    // variants.
    static void SetDynamic(UIPJoystick& p, bool dynamic) { p._dynamicVariant = dynamic; }
    static Platform::UI::RectTransform* Base(UIElementJoystick& j) { return j._wholeJoystickRT.Get(); }
    static Platform::UI::RectTransform* Handle(UIElementJoystick& j) { return j._joystickHandleRT.Get(); }
    static Platform::UI::RectTransform* Zone(UIElementJoystick& j) { return j._handleZone.Get(); }
};
} // namespace Ketch::UI

namespace UITest {

struct GameUIScene {
    // Declared before the runtime and so destroyed after it, because the engine holds a plain
    // pointer to this store.
    Platform::Storage::PrefsStore prefs{std::make_unique<Platform::Storage::MemoryPrefsBackend>()};
    Platform::Testing::TestRuntime rt;
    // Created in the constructor's body and not in the initialiser list, so that the store is
    // registered first.
    std::unique_ptr<Ketch::Testing::GameContent> content;
    Platform::UI::UISystem ui;
    Loomwork::Core::UI::UIManager* manager = nullptr;
    Ketch::AppManagers::MData* data = nullptr;
    Loomwork::Modules::Input::MInput* input = nullptr;

    explicit GameUIScene(const std::string& font = "") : ui(rt.GetEngine(), font) {
        using namespace Platform;
        using namespace Ketch::AppManagers;
        // The saved data manager is created further down, and the store has to be found by then.
        rt.GetEngine().SetService(&prefs);
        content = std::make_unique<Ketch::Testing::GameContent>(rt.GetEngine());
        rt.GetEngine().GetInput().SetScreenSize({540, 960});
        auto& inputCanvas = rt.Create("InputCanvas");
        inputCanvas.AddComponent<UI::Canvas>().SortingOrder = 0;
        inputCanvas.AddComponent<UI::GraphicRaycaster>();
        auto& surface = rt.Create("InputSurface", &inputCanvas.GetTransform());
        surface.AddComponent<UI::RectTransform>().Stretch();
        auto& image = surface.AddComponent<UI::Image>();
        // The image is there to be hit by the raycaster and not to be seen, so its tint is zero.
        image.Tint = Color(0.0f);
        {
            // Everything in this scope comes to life together at its end. The input manager
            // therefore starts with its surface, the configuration manager with its configs, and
            // the managers and operations exist before the UI is loaded.
            Engine::BuildScope scope(rt.GetEngine());
            input = &rt.Create("MInput").AddComponent<Loomwork::Modules::Input::MInput>();
            Loomwork::Modules::Input::MInputSettings::SetSurface(*input, image);
            data = &rt.Create("MData").AddComponent<MData>();
            MConfigSettings::FromContent(rt.Create("MConfig").AddComponent<MConfig>(), content->Library);
            rt.Create("MWorld").AddComponent<MWorld>();
            rt.Create("MGame").AddComponent<MGame>();
            auto& ops = rt.Create("Operations");
            ops.AddComponent<OpenMainMenuOperation>();
            ops.AddComponent<ShowRateUsOperation>();
            ops.AddComponent<Loomwork::Core::OperationsCore::Operations>();
        }
        auto root = content->Library.LoadTemplate("ui/UIRoot.json");
        EXPECT_TRUE(root) << rt.LogText();
        // A failed expectation does not stop the constructor, and the fatal assertions of
        // GoogleTest cannot be used in one. This return leaves the manager null.
        if (!root) return;
        manager = root->Instantiate(rt.GetEngine(), nullptr).GetComponent<Loomwork::Core::UI::UIManager>();
        // A fade of zero length clears the screen fade without any waiting.
        Platform::Tasks::RunParallel(manager->FadeOut(0.0f));
        // The UI's entities are created over several frames; the check below makes sure that these
        // were enough.
        rt.Step(20);
        EXPECT_TRUE(manager->EntitiesCreated());
    }
    // Runs before any member is destroyed, so the engine lets go of the store while both still
    // exist.
    ~GameUIScene() { rt.GetEngine().SetService<Platform::Storage::PrefsStore>(nullptr); }

    // Finds a window or panel by its type. It has to be one of those in the configuration and the
    // UI root must have loaded, as the result is returned by reference.
    template <class T> T& Get() {
        T* e = manager->ResolveUIEntity<T>();
        EXPECT_TRUE(e) << "not registered";
        return *e;
    }
    // Showing a window is a task that only moves on as frames run, so it is started and then
    // stepped for the given time. The default second leaves room for opening animations; pass less
    // to look at a window halfway.
    template <class W> void ShowWindow(double seconds = 1.0) {
        Platform::Tasks::RunParallel(manager->ShowWindow<W>());
        rt.StepSeconds(seconds);
        ui.Layout(); // as a drawn frame does
    }
};

} // namespace UITest
