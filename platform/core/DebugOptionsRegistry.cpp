#include "platform/core/DebugOptionsRegistry.h"

#include <algorithm>

namespace Platform {

DebugOptionsRegistry& DebugOptionsRegistry::Instance() {
    static DebugOptionsRegistry registry;
    return registry;
}

DebugOptionsRegistry::Category& DebugOptionsRegistry::CategoryNamed(const std::string& name) {
    auto it = std::find_if(_categories.begin(), _categories.end(),
                           [&](const Category& c) { return c.Name == name; });
    if (it != _categories.end()) return *it;
    _categories.push_back({name, {}, {}});
    return _categories.back();
}

void DebugOptionsRegistry::AddInt(const std::string& category, IntOption option) {
    auto& values = CategoryNamed(category).Values;
    std::erase_if(values, [&](const IntOption& o) { return o.Name == option.Name; });
    values.push_back(std::move(option));
}

void DebugOptionsRegistry::AddAction(const std::string& category, Action action) {
    auto& actions = CategoryNamed(category).Actions;
    std::erase_if(actions, [&](const Action& a) { return a.Name == action.Name; });
    actions.push_back(std::move(action));
}

void DebugOptionsRegistry::RunRequested() {
    std::vector<std::function<void()>> run;
    run.swap(_requested);
    for (auto& f : run)
        f();
}

} // namespace Platform
