#pragma once
// Base of the self-running hint widgets: while the widget is active its loop runs (as a routine of
// the widget); deactivating it ends the loop where it stands.

#include "framework/core/MBWithLog.h"
#include "platform/assets/Fields.h"
#include "platform/rx/DisposableBag.h"
#include "platform/tasks/Routine.h"

namespace Ketch::UI {

class UIElementTutorHint : public Loomwork::Core::MBWithLog {
public:
    void OnActivate() override;
    void OnDeactivate() override { _tutorDisposables.Clear(); }

    static void Describe(Platform::Assets::Fields<UIElementTutorHint>&) {}

protected:
    UIElementTutorHint() = default;
    /// Runs once at every activation, before the loop starts.
    virtual void BeforeLoop() {}
    /// One pass of the loop; it starts again after its end.
    virtual Platform::Tasks::Routine LoopOnce() = 0;

    Platform::Rx::DisposableBag _tutorDisposables;

private:
    Platform::Tasks::Routine Loop();
};

} // namespace Ketch::UI
