#include "platform/assets/ContentCache.h"

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace Platform::Assets {

bool ContentLibrary::Core::ReadJson(const std::string& path, Kind kind, Json& out, Fail& fail,
                                    std::string& why) {
    std::error_code ec;
    fs::path full = Root / path;
    if (!fs::is_regular_file(full, ec)) {
        fail = Fail::Missing;
        why = std::string(Noun(kind)) + " '" + path + "' does not exist";
        return false;
    }
    // One read of the whole file: a stream copied through its buffer goes a character at a time,
    // which costs a browser build a quarter of a second at start.
    std::ifstream in(full, std::ios::binary | std::ios::ate);
    std::string text;
    if (in) {
        text.resize(size_t(std::max<std::streamoff>(in.tellg(), 0)));
        in.seekg(0);
        in.read(text.data(), std::streamsize(text.size()));
    }
    if (!in) {
        Record(path, "cannot read the file");
        MarkFailed(path, kind);
        fail = Fail::Broken;
        why = std::string(Noun(kind)) + " '" + path + "' does not load";
        return false;
    }
    try {
        out = Json::parse(text, nullptr, true, true);
    } catch (const Json::parse_error& e) {
        ContentProblem p;
        p.File = path;
        size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
        p.Line = 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
        size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
        p.Column = int(lineStart == std::string::npos || at == 0 ? at + 1 : at - lineStart);
        std::string reason = e.what();
        if (auto c = reason.find("column"); c != std::string::npos)
            if (auto colon = reason.find(": ", c); colon != std::string::npos)
                reason = reason.substr(colon + 2);
        p.Text = "bad JSON: " + reason;
        Problems.push_back(std::move(p));
        MarkFailed(path, kind);
        fail = Fail::Broken;
        why = std::string(Noun(kind)) + " '" + path + "' does not load";
        return false;
    }
    return true;
}

void ContentLibrary::Core::MarkFailed(const std::string& path, Kind kind) {
    Entry& e = Cache[path];
    e.Type = kind;
    FailEntry(path);
}

void ContentLibrary::Core::FailEntry(const std::string& path) {
    Entry& e = Cache[path];
    if (e.Status == State::Failed) return;
    e.Status = State::Failed;
    e.Config.reset();
    e.Template.reset();
    e.Scene.reset();
    e.Other.reset();
    std::vector<std::string> dependents = std::move(e.Dependents);
    for (const std::string& d : dependents) {
        auto it = Cache.find(d);
        if (it == Cache.end() || it->second.Status == State::Failed) continue;
        Record(d, "it refers to '" + path + "', which does not load");
        FailEntry(d);
    }
}

bool ContentLibrary::Core::Finish(const std::string& path, bool ok, Fail& fail, std::string& why) {
    Entry& e = Cache[path];
    if (ok && e.Status == State::Loading) {
        e.Status = State::Ready;
        LoadOrder.push_back(path);
        return true;
    }
    FailEntry(path);
    fail = Fail::Broken;
    why = std::string(Noun(e.Type)) + " '" + path + "' does not load";
    return false;
}

ContentLibrary::Core::Entry* ContentLibrary::Core::Cached(const std::string& path, Kind kind, Fail& fail,
                                                          std::string& why) {
    auto it = Cache.find(path);
    if (it == Cache.end()) return nullptr;
    Entry& e = it->second;
    if (e.Status == State::Failed) {
        fail = Fail::Broken;
        why = std::string(Noun(kind)) + " '" + path + "' does not load";
    } else if (e.Type != kind) {
        fail = Fail::WrongKind;
        why = "'" + path + "' is " + WithArticle(e.Type) + ", not " + WithArticle(kind);
    } else if (e.Status == State::Loading && !Stack.empty()) {
        e.Dependents.push_back(Stack.back().first);
    }
    return &e;
}

std::shared_ptr<void> ContentLibrary::Core::Other(const std::string& path, TypeId type,
                                                  const std::string& typeName, Fail& fail, std::string& why) {
    if (!IsContentPath(path, why)) {
        fail = Fail::BadPath;
        return nullptr;
    }
    if (Entry* e = Cached(path, Kind::Other, fail, why)) {
        if (fail != Fail::None) return nullptr;
        if (e->OtherType != type) {
            fail = Fail::WrongKind;
            why = "asset '" + path + "' is not a " + typeName;
            return nullptr;
        }
        return e->Other;
    }
    auto loader = Loaders.find(type);
    if (loader == Loaders.end()) {
        fail = Fail::WrongKind;
        why = "no loader is registered for assets of type " + typeName;
        return nullptr;
    }
    std::error_code ec;
    if (!fs::is_regular_file(Root / path, ec)) {
        fail = Fail::Missing;
        why = "asset '" + path + "' does not exist";
        return nullptr;
    }
    std::string error;
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(Root / path, error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    Entry& e = Cache[path];
    e.Type = Kind::Other;
    e.OtherType = type;
    if (!asset) {
        Record(path, error.empty() ? "the asset does not load" : error);
        FailEntry(path);
        fail = Fail::Broken;
        why = "asset '" + path + "' does not load";
        return nullptr;
    }
    e.Other = asset;
    e.Status = State::Ready;
    LoadOrder.push_back(path);
    return asset;
}

std::shared_ptr<ConfigAsset> ContentLibrary::Core::LoadConfigAsset(const std::string& path,
                                                                   ReadContext& ctx) {
    Outer outer(*this);
    Fail fail = Fail::None;
    std::string why;
    auto asset = Config(path, fail, why);
    if (!asset) ctx.Error(why);
    return asset;
}

std::shared_ptr<const ObjectTemplate> ContentLibrary::Core::LoadTemplate(const std::string& path,
                                                                         ReadContext& ctx) {
    Outer outer(*this);
    Fail fail = Fail::None;
    std::string why;
    auto t = Template(path, false, fail, why);
    if (!t) ctx.Error(why);
    return t;
}

std::shared_ptr<void> ContentLibrary::Core::LoadOtherAsset(const std::string& path, TypeId type,
                                                           const std::string& typeName, ReadContext& ctx) {
    Outer outer(*this);
    Fail fail = Fail::None;
    std::string why;
    auto asset = Other(path, type, typeName, fail, why);
    if (!asset) ctx.Error(why);
    return asset;
}

void ContentLibrary::Core::ReportFailure(const std::string& path, Fail fail, const std::string& why) {
    if (fail != Fail::None && fail != Fail::Broken) Record(path, why);
}

} // namespace Platform::Assets
