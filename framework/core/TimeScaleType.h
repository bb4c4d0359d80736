#pragma once

namespace Loomwork::Core {

/// Which clock a timed routine counts and how often it steps.
enum class TimeScaleType : int {
    NORMAL = 0,         // scaled frame time, once per frame
    UNSCALED = 1,       // unscaled frame time, once per frame
    FIXED = 2,          // the physics step's game time, once per physics step
    FIXED_UNSCALED = 3, // the physics step's real time, once per physics step
};

} // namespace Loomwork::Core
