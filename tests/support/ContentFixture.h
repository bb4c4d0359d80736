#pragma once
// Small content trees written into a temp folder and loaded with a registry of the test's own:
//
//     ContentFixture content(registry);
//     content.Write("templates/crate.json", R"({"name": "Crate", "components": [...]})");
//     SceneObject* crate = content.Instantiate(engine, "templates/crate.json");
//
// The test links platform_assets.

#include "platform/assets/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>

namespace Platform::Testing {

class ContentFixture {
public:
    explicit ContentFixture(const Assets::TypeRegistry& types) : _types(types) {}

    void Write(std::string_view path, std::string_view text) { _dir.Write(path, text); }
    const TempDir& Dir() const { return _dir; }

    /// The library, made on first use after the files are written (it caches what it reads).
    Assets::ContentLibrary& Library() {
        if (!_library) _library = std::make_unique<Assets::ContentLibrary>(_dir.Path(), _types);
        return *_library;
    }
    /// The template's new copy at the root of the active scene; null when it does not load.
    SceneObject* Instantiate(Engine& engine, std::string_view path) {
        auto t = Library().LoadTemplate(path);
        return t ? &t->Instantiate(engine, nullptr) : nullptr;
    }
    /// Every problem so far, one per line.
    std::string ProblemText() {
        std::string text;
        for (const auto& p : Library().Problems())
            text += p.Message() + "\n";
        return text;
    }

private:
    const Assets::TypeRegistry& _types;
    TempDir _dir;
    std::unique_ptr<Assets::ContentLibrary> _library;
};

} // namespace Platform::Testing
