#include "framework/modules/data/DateTime.h"

#include <chrono>
#include <ctime>

namespace Loomwork::Modules::Data {

namespace {

constexpr int64_t kTicksMask = (int64_t(1) << 62) - 1;
constexpr uint64_t kKindShift = 62;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

/// Seconds east of UTC of the local zone at the UTC instant `unixSeconds`.
int64_t LocalOffsetAtUtc(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int64_t>(timegm(&local)) - unixSeconds;
}

/// Seconds east of UTC for a wall-clock reading `localSeconds` (as if it were UTC). Two passes
/// settle the offset across a daylight-saving change.
int64_t LocalOffsetAtLocal(int64_t localSeconds) {
    int64_t offset = LocalOffsetAtUtc(localSeconds);
    return LocalOffsetAtUtc(localSeconds - offset);
}

int64_t UnixSeconds(int64_t ticks) {
    return FloorDiv(ticks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond);
}

int64_t ClampTicks(int64_t ticks) {
    if (ticks < 0) return 0;
    if (ticks >= DateTime::kMaxTicks) return DateTime::kMaxTicks - 1;
    return ticks;
}

} // namespace

DateTime DateTime::UtcNow() {
    using namespace std::chrono;
    auto since = duration_cast<duration<int64_t, std::ratio<1, kTicksPerSecond>>>(
        system_clock::now().time_since_epoch());
    return {kUnixEpochTicks + since.count(), Kind::Utc};
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

DateTime DateTime::ToUniversalTime() const {
    if (TimeKind == Kind::Utc) return *this;
    int64_t offset = LocalOffsetAtLocal(UnixSeconds(Ticks));
    return {ClampTicks(Ticks - offset * kTicksPerSecond), Kind::Utc};
}

DateTime DateTime::ToLocalTime() const {
    if (TimeKind == Kind::Local) return *this;
    int64_t offset = LocalOffsetAtUtc(UnixSeconds(Ticks));
    return {ClampTicks(Ticks + offset * kTicksPerSecond), Kind::Local};
}

int64_t DateTime::ToBinary() const {
    int64_t ticks = TimeKind == Kind::Local ? ToUniversalTime().Ticks : Ticks;
    uint64_t bits = static_cast<uint64_t>(ClampTicks(ticks) & kTicksMask) |
                    (static_cast<uint64_t>(TimeKind) << kKindShift);
    return static_cast<int64_t>(bits);
}

DateTime DateTime::FromBinary(int64_t binary) {
    uint64_t bits = static_cast<uint64_t>(binary);
    auto kind = static_cast<Kind>((bits >> kKindShift) & 3u);
    int64_t ticks = ClampTicks(static_cast<int64_t>(bits & static_cast<uint64_t>(kTicksMask)));
    // Kind bits 3 are not written by anyone; read them as local, the closest meaning.
    if (kind == Kind::Local || static_cast<uint8_t>(kind) == 3)
        return DateTime{ticks, Kind::Utc}.ToLocalTime();
    return {ticks, kind};
}

} // namespace Loomwork::Modules::Data
