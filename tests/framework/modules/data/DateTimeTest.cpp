#include "framework/modules/data/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using Loomwork::Modules::Data::DateTime;

namespace {

/// Runs the body with TZ set to `zone`, restoring the previous zone after.
template <class F> void InZone(const char* zone, F body) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", zone, 1);
    tzset();
    body();
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(DateTimeTest, BinaryFormCarriesTheKindInTheTopBits) {
    const int64_t ticks = 638396640000000000LL; // 2024-01-01 00:00
    EXPECT_EQ((DateTime{ticks, DateTime::Kind::Unspecified}.ToBinary()), ticks);
    EXPECT_EQ((DateTime{ticks, DateTime::Kind::Utc}.ToBinary()), ticks | (int64_t(1) << 62));
    for (auto kind : {DateTime::Kind::Unspecified, DateTime::Kind::Utc}) {
        DateTime d{ticks + 1, kind};
        EXPECT_EQ(DateTime::FromBinary(d.ToBinary()), d);
    }
}

TEST(DateTimeTest, LocalTimesAreStoredAsUtcAndReadBackInTheDeviceZone) {
    const int64_t utcTicks = 638396640000000000LL; // 2024-01-01 00:00 UTC
    InZone("UTC-3", [&] {                          // POSIX sign: three hours east of UTC
        const DateTime local = DateTime{utcTicks, DateTime::Kind::Utc}.ToLocalTime();
        EXPECT_EQ(local.Ticks, utcTicks + 3 * 3600 * DateTime::kTicksPerSecond);
        const int64_t binary = local.ToBinary();
        // Kind bits 10: the stored value is negative as a signed integer.
        EXPECT_LT(binary, 0);
        EXPECT_EQ(static_cast<uint64_t>(binary) & ((uint64_t(1) << 62) - 1), static_cast<uint64_t>(utcTicks));
        EXPECT_EQ(DateTime::FromBinary(binary), local);
        InZone("UTC+5", [&] {
            const DateTime elsewhere = DateTime::FromBinary(binary);
            EXPECT_EQ(elsewhere.TimeKind, DateTime::Kind::Local);
            EXPECT_EQ(elsewhere.Ticks, utcTicks - 5 * 3600 * DateTime::kTicksPerSecond);
        });
    });
}

} // namespace
