#include "platform/assets/ContentLibrary.h"

#include "platform/assets/ContentCache.h"
#include "platform/core/Engine.h"

#ifndef KETCH_SOURCE_CONTENT_DIR
#define KETCH_SOURCE_CONTENT_DIR ""
#endif

namespace fs = std::filesystem;

namespace Platform::Assets {

bool IsContentPath(std::string_view path, std::string& why) {
    if (path.empty()) {
        why = "an empty path names no file";
        return false;
    }
    if (path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find(':') != std::string_view::npos) {
        why = "path '" + std::string(path) + "' must be relative to the content root, with '/' separators";
        return false;
    }
    for (unsigned char c : path)
        if (c < 0x20) {
            why = "path '" + std::string(path) + "' contains control characters";
            return false;
        }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") {
            why = "path '" + std::string(path) + "' must not have empty, '.' or '..' parts";
            return false;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

ContentLibrary::ContentLibrary(fs::path root, const TypeRegistry& types)
    : _core(std::make_shared<Core>(std::move(root), types)) {}

ContentLibrary::~ContentLibrary() = default;

const fs::path& ContentLibrary::Root() const {
    return _core->Root;
}
const TypeRegistry& ContentLibrary::Types() const {
    return _core->Types;
}
const std::vector<ContentProblem>& ContentLibrary::Problems() const {
    return _core->Problems;
}
void ContentLibrary::SetLogProblems(bool log) {
    _core->LogProblems = log;
}

std::shared_ptr<ConfigAsset> ContentLibrary::LoadConfigAsset(std::string_view path) {
    Core::Outer outer(*_core);
    Core::Fail fail = Core::Fail::None;
    std::string why, p(path);
    auto asset = _core->Config(p, fail, why);
    _core->ReportFailure(p, fail, why);
    return asset;
}

std::shared_ptr<const ObjectTemplate> ContentLibrary::LoadTemplate(std::string_view path) {
    Core::Outer outer(*_core);
    Core::Fail fail = Core::Fail::None;
    std::string why, p(path);
    std::shared_ptr<const ObjectTemplate> t = _core->Template(p, false, fail, why);
    _core->ReportFailure(p, fail, why);
    return t;
}

std::shared_ptr<const SceneAsset> ContentLibrary::LoadScene(std::string_view name) {
    Core::Outer outer(*_core);
    Core::Fail fail = Core::Fail::None;
    std::string why, n(name);
    auto scene = _core->Scene(n, fail, why);
    if (!scene && fail != Core::Fail::Broken)
        _core->Record(fail == Core::Fail::BadPath ? n : "scenes/" + n + ".json", why);
    return scene;
}

bool ContentLibrary::HasScene(std::string_view name) const {
    std::string why;
    std::error_code ec;
    return IsContentPath(name, why) &&
           fs::is_regular_file(_core->Root / ("scenes/" + std::string(name) + ".json"), ec);
}

bool ContentLibrary::BuildScene(Engine& engine, std::string_view name) {
    auto scene = LoadScene(name);
    if (!scene) return false;
    scene->Build(engine);
    return true;
}

void ContentLibrary::Attach(Engine& engine) {
    std::weak_ptr<Core> weak = _core;
    ContentLibrary* self = this;
    engine.SetSceneProvider([weak, self](Engine& e, Scene& scene) {
        if (weak.expired()) {
            Log::Error("Scene '" + scene.Name + "': the content library is gone");
            return false;
        }
        return self->BuildScene(e, scene.Name);
    });
    engine.SetService<ContentLibrary>(this);
}

void ContentLibrary::ReportWrongType(std::string_view path, const std::string& expected) {
    Core::Outer outer(*_core);
    _core->Record(std::string(path), "the asset is not a " + expected);
}

void ContentLibrary::ForEachLoadedConfig(
    const std::function<bool(const std::shared_ptr<ConfigAsset>&)>& visit) const {
    for (const std::string& path : _core->LoadOrder) {
        auto it = _core->Cache.find(path);
        if (it == _core->Cache.end() || it->second.Status != Core::State::Ready || !it->second.Config)
            continue;
        if (visit(it->second.Config)) return;
    }
}

void ContentLibrary::RegisterLoaderErased(
    TypeId type, std::function<std::shared_ptr<void>(const fs::path&, std::string&)> load) {
    _core->Loaders[type] = std::move(load);
}

size_t ContentLibrary::ValidateAll(size_t* files) {
    return _core->ValidateAll(files);
}

fs::path DefaultContentRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "content";
        if (fs::is_directory(beside, ec)) return beside;
    }
    fs::path source = KETCH_SOURCE_CONTENT_DIR;
    if (!source.empty() && fs::is_directory(source, ec)) return source;
    return "content";
}

} // namespace Platform::Assets
