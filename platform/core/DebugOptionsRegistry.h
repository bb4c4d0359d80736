#pragma once
// The options the developer overlay lists, grouped by category: whole-number values to read and
// write, and actions. The game registers its options at start-up; the overlay shows them only once
// the panel has been initialised (builds with the developer panel switched on). Actions pressed in
// the overlay run at the start of the next frame, outside the drawing. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace Platform {

class DebugOptionsRegistry {
public:
    struct IntOption {
        std::string Name;
        std::function<int()> Get;
        std::function<void(int)> Set;
    };
    struct Action {
        std::string Name;
        std::function<void()> Run;
    };
    struct Category {
        std::string Name;
        std::vector<IntOption> Values;
        std::vector<Action> Actions;
    };

    static DebugOptionsRegistry& Instance();

    /// Adds to (or makes) the category; an option of the same name replaces the old one.
    void AddInt(const std::string& category, IntOption option);
    void AddAction(const std::string& category, Action action);
    const std::vector<Category>& Categories() const { return _categories; }

    void InitializePanel() { _panelEnabled = true; }
    bool PanelEnabled() const { return _panelEnabled; }

    /// Queues an action of the overlay for the next frame start.
    void Request(std::function<void()> run) { _requested.push_back(std::move(run)); }
    /// Runs (and clears) the queued actions.
    void RunRequested();

private:
    Category& CategoryNamed(const std::string& name);
    std::vector<Category> _categories;
    std::vector<std::function<void()>> _requested;
    bool _panelEnabled = false;
};

} // namespace Platform
