// animation_pose_sheet OUT.png [CLIP...]: draws every humanoid clip (or the ones named) as a row of stick
// figures (side view on the left half of each cell, front view on the right), six moments of the clip per
// row. A tool for judging the procedural clips without the renderer.

#include "game/characters/HumanoidBuilder.h"
#include "game/characters/HumanoidClips.h"
#include "platform/animation/Animator.h"
#include "tests/support/TestRuntime.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cstdio>
#include <vector>

namespace {

using namespace Platform;
using namespace Platform::Animation;
using namespace Ketch::Characters;

constexpr int kColumns = 6;
// Pixels per square cell; main raises it when clips are named, before the canvas is sized.
int kCell = 160;

// An RGB image, three bytes per pixel, rows from the top down, starting out nearly white.
struct Canvas {
    int W, H;
    std::vector<unsigned char> Pixels;
    Canvas(int w, int h) : W(w), H(h), Pixels(size_t(w * h * 3), 250) {}
    // Fills a disc of radius r, dropping pixels outside the canvas, so figures may reach over its
    // edge. Radius 0 sets a single pixel.
    void Dot(int x, int y, int r, const unsigned char* c) {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r && x + dx >= 0 && x + dx < W && y + dy >= 0 && y + dy < H)
                    for (int k = 0; k < 3; ++k)
                        Pixels[size_t(((y + dy) * W + x + dx) * 3 + k)] = c[k];
    }
    void Line(Vec2 a, Vec2 b, int r, const unsigned char* c) {
        // The added 1 keeps the step under a pixel, leaving no gaps, and prevents a division by
        // zero when both ends coincide, as Hips and UpperBody do at rest.
        int steps = int(glm::length(b - a)) + 1;
        for (int i = 0; i <= steps; ++i) {
            Vec2 p = a + (b - a) * (float(i) / float(steps));
            Dot(int(p.x), int(p.y), r, c);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: animation_pose_sheet OUT.png [CLIP...]\n");
        return 2;
    }
    Testing::TestRuntime rt;
    ClipLibrary clips = HumanoidClips::MakeLibrary();
    auto player = HumanoidClips::PlayerController(clips);
    HumanoidOptions options;
    options.Controller = player;
    HumanoidCharacter c = HumanoidBuilder::Build(rt.GetEngine(), options);

    std::vector<std::string> names = clips.Names();
    if (argc > 2) {
        names.assign(argv + 2, argv + argc);
        kCell = 300;
        // Checking every name up front means the drawing loop can use the found clip without a
        // null test.
        for (const std::string& name : names)
            if (!clips.Find(name)) {
                std::fprintf(stderr, "animation_pose_sheet: no clip named %s\n", name.c_str());
                return 2;
            }
    }
    // The drawing sizes below are meant for 160-pixel cells; at 300 they grow by 1.875.
    const float scale = float(kCell) / 160.0f;
    Canvas canvas(kCell * kColumns, kCell * int(names.size()));
    const unsigned char grey[3] = {200, 200, 200}, left[3] = {220, 60, 60}, right[3] = {40, 90, 220},
                        body[3] = {30, 30, 30};
    for (size_t row = 0; row < names.size(); ++row) {
        ClipPtr clip = clips.Find(names[row]);
        // A fresh controller with this clip as its one state replaces the previous one, so no
        // other state or transition affects the row.
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState(clip->Name, clip);
        c.Anim->SetController(controller);
        for (int col = 0; col < kColumns; ++col) {
            // Start times are 0, 1/6 up to 5/6 of the clip; its very end is not drawn, which for a
            // cycle would repeat the first pose. The zero-length update then applies the pose
            // without moving time on.
            c.Anim->Play(clip->Name, 0, float(col) / kColumns);
            c.Anim->Update(0.0f);
            const int ox = col * kCell, oy = int(row) * kCell;
            // The ground line, 8 pixels above the cell's bottom edge; height 0 projects onto it.
            canvas.Line({float(ox), float(oy + kCell - 8)}, {float(ox + kCell), float(oy + kCell - 8)}, 0,
                        grey);
            for (int view = 0; view < 2; ++view) {
                // Side view: +Z to the right; front view: the character faces the viewer.
                auto project = [&](const Vec3& p) {
                    // The front view negates X because the character's right side is on the
                    // viewer's left. In a 160-pixel cell the views are centred at 40 and 120, and
                    // a point 1.8 m up lands 144 pixels above the ground line, 8 below the cell's
                    // top. Heights are scaled by 80 and widths by 60, so figures look slimmer than
                    // they are.
                    float h = view == 0 ? p.z : -p.x;
                    return Vec2(float(ox + kCell / 4 + view * kCell / 2) + h * 60.0f * scale,
                                float(oy + kCell - 8) - p.y * 80.0f * scale);
                };
                for (const HumanoidBone& bone : HumanoidSkeleton::Bones()) {
                    // The hips have no parent bone to draw a line from.
                    if (bone.Parent.empty()) continue;
                    const unsigned char* colour = bone.Name.starts_with("Left")    ? left
                                                  : bone.Name.starts_with("Right") ? right
                                                                                   : body;
                    canvas.Line(project(c.Bone(bone.Parent)->Position()),
                                project(c.Bone(bone.Name)->Position()), 1, colour);
                }
                for (std::string_view foot : {HumanoidSkeleton::kLeftFoot, HumanoidSkeleton::kRightFoot}) {
                    // The feet have no child bones, so a line from the ankle to the front of the
                    // foot box shows which way they point.
                    const Transform& f = *c.Bone(foot);
                    canvas.Line(project(f.Position()), project(f.TransformPoint({0, -0.05f, 0.17f})), 1,
                                foot == HumanoidSkeleton::kLeftFoot ? left : right);
                }
                const Transform& head = *c.Bone(HumanoidSkeleton::kHead);
                // The centre of the head's sphere, 0.115 above the head joint.
                Vec2 h = project(head.TransformPoint({0, 0.115f, 0}));
                canvas.Dot(int(h.x), int(h.y), int(9 * scale), body);
                // The nose lies 0.16 forward, just outside the head sphere's front at 0.15, and
                // shows where the head is facing. It is drawn after the head, which would
                // otherwise cover it in the front view.
                Vec2 nose = project(head.TransformPoint({0, 0.115f, 0.16f}));
                canvas.Dot(int(nose.x), int(nose.y), 2, left);
            }
        }
        // The image carries no text, so this list tells which row is which clip.
        std::printf("row %zu: %s (%.2f s)\n", row, clip->Name.c_str(), clip->Length);
    }
    // The writer returns 0 on failure, which becomes exit code 1. Rows are tightly packed, so the
    // stride is the width times 3.
    return stbi_write_png(argv[1], canvas.W, canvas.H, 3, canvas.Pixels.data(), canvas.W * 3) ? 0 : 1;
}
