#pragma once
// A calendar time as the prefs store keeps it: 100-nanosecond ticks since 0001-01-01 00:00 and a
// kind (unspecified, UTC or local). The stored form is one signed 64-bit integer, the low 62 bits
// the ticks and the top two bits the kind; a local time is stored as its UTC ticks, so a value
// read back on a device in another time zone still names the same instant.

#include <cstdint>

namespace Loomwork::Modules::Data {

struct DateTime {
    enum class Kind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    /// Ticks of 1970-01-01 00:00.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    /// Ticks of 10000-01-01 00:00, one past the last valid tick.
    static constexpr int64_t kMaxTicks = 3'155'378'976'000'000'000;

    int64_t Ticks = 0;
    DateTime::Kind TimeKind = Kind::Unspecified;

    static DateTime UtcNow();
    static DateTime Now();
    static DateTime FromUnixSeconds(int64_t seconds, Kind kind = Kind::Utc) {
        return {kUnixEpochTicks + seconds * kTicksPerSecond, kind};
    }

    /// The same instant as UTC or as local time (unspecified times are taken as local, as a
    /// clock reading without a zone usually is).
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    /// The stored form: ticks with the kind in the top two bits (a local time as UTC ticks).
    int64_t ToBinary() const;
    /// Reads the stored form; a local time comes back as local time of this device.
    static DateTime FromBinary(int64_t binary);

    bool operator==(const DateTime&) const = default;
};

} // namespace Loomwork::Modules::Data
