#include "platform/assets/ContentCache.h"

#include <ostream>

namespace fs = std::filesystem;

namespace Platform::Assets {

size_t ContentLibrary::Core::ValidateAll(size_t* files) {
    Outer outer(*this);
    std::vector<std::string> paths;
    std::error_code ec;
    fs::recursive_directory_iterator it(Root, fs::directory_options::skip_permission_denied, ec), end;
    if (ec) Record(Root.string(), "cannot read the content root: " + ec.message());
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.filename().string().starts_with(".")) {
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && p.extension() == ".json")
            paths.push_back(fs::relative(p, Root, ec).generic_string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        if (Cache.count(path)) continue;
        Fail fail = Fail::None;
        std::string why;
        Json j;
        if (path.starts_with("scenes/"))
            Scene(path.substr(7, path.size() - 7 - 5), fail, why);
        else if (!ReadJson(path, Kind::Template, j, fail, why))
            continue;
        else if (j.is_object() && j.contains("type"))
            ConfigFrom(path, j, fail, why);
        else
            TemplateFrom(path, j, fail, why);
        ReportFailure(path, fail, why);
    }
    if (files) *files = paths.size();
    return Problems.size();
}

int RunContentValidation(const fs::path& root, const TypeRegistry& types, std::ostream& summary,
                         std::ostream& problems) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems << "content root '" << root.string() << "' is not a directory\n";
        return 1;
    }
    ContentLibrary library(root, types);
    library.SetLogProblems(false);
    size_t files = 0;
    size_t count = library.ValidateAll(&files);
    for (const ContentProblem& p : library.Problems())
        problems << p.Message() << '\n';
    summary << "content '" << root.string() << "': " << files << (files == 1 ? " file" : " files")
            << " checked, " << count << (count == 1 ? " problem" : " problems") << '\n';
    return count == 0 ? 0 : 1;
}

} // namespace Platform::Assets
