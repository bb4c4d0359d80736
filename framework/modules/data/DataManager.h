#pragma once
// DataManager<T>: the base of a game's data manager. It reads and writes named values in the
// engine's prefs store and binds reactive properties to keys, so the rest of the game only reads
// and sets properties. A concrete manager binds its properties in ManagerInitialization():
//
//     class MData : public DataManager<MData> {
//         Task<> ManagerInitialization() override {
//             BindIntRP(Level, "Level", 0, true);   // loaded now, written back on every change
//             co_return;
//         }
//     };
//
// Stored forms: int and float as they are; bool as integer 1/0 (any non-zero reads true); string
// as text; DateTime as the decimal text of DateTime::ToBinary() ("-1" stands for no value);
// described objects as their JSON (Storage::ToJson). Set... only changes the store's memory;
// SaveData() writes it to disk (and traces a prefs event). Main thread only.

#include "framework/core/managers/Manager.h"
#include "framework/modules/data/DateTime.h"
#include "platform/rx/ReactiveProperty.h"
#include "platform/storage/JsonSerializer.h"
#include "platform/storage/PrefsStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Loomwork::Modules::Data {

namespace Detail {
/// The engine's PrefsStore service; without one, an in-memory store of that engine (the error is
/// logged once), so the game keeps running on values that are not kept.
Platform::Storage::PrefsStore& PrefsOf(const Platform::Behaviour& owner);
bool ReadBool(const Platform::Storage::PrefsStore& prefs, std::string_view key, bool valueIfAbsent);
DateTime ReadDateTime(const Platform::Storage::PrefsStore& prefs, std::string_view key,
                      DateTime valueIfAbsent, const Platform::Object* context);
std::string DateTimeText(const DateTime& value);
void ReportBadSerialized(std::string_view key, const Platform::Object* context);
} // namespace Detail

template <class T> class DataManager : public Core::ManagersCore::Manager<T> {
public:
    int32_t GetIntFromPrefs(std::string_view key, int32_t valueIfAbsent) const {
        return Prefs().GetInt(key, valueIfAbsent);
    }
    float GetFloatFromPrefs(std::string_view key, float valueIfAbsent) const {
        return Prefs().GetFloat(key, valueIfAbsent);
    }
    bool GetBoolFromPrefs(std::string_view key, bool valueIfAbsent) const {
        return Detail::ReadBool(Prefs(), key, valueIfAbsent);
    }
    std::string GetStringFromPrefs(std::string_view key, std::string_view valueIfAbsent) const {
        return Prefs().GetString(key, valueIfAbsent);
    }
    /// `valueIfAbsent` also when the key holds "-1" (no value) or text that is not a number (an
    /// error is logged then).
    DateTime GetDateTimeFromPrefs(std::string_view key, DateTime valueIfAbsent) const {
        return Detail::ReadDateTime(Prefs(), key, valueIfAbsent, this);
    }
    /// The object read from the key's JSON, starting from V's own defaults (fields the text leaves
    /// out keep them); `valueIfAbsent` when the key is absent, and, with an error, when its text is
    /// empty or does not read as a V.
    template <class V> V GetSerializedFromPrefs(std::string_view key, V valueIfAbsent) const {
        const Platform::Storage::PrefsStore& prefs = Prefs();
        if (!prefs.HasKey(key)) return valueIfAbsent;
        V value{};
        if (Platform::Storage::FromJson(prefs.GetString(key), value)) return value;
        Detail::ReportBadSerialized(key, this);
        return valueIfAbsent;
    }

    void SetIntToPrefs(std::string_view key, int32_t value) { Prefs().SetInt(key, value); }
    void SetFloatToPrefs(std::string_view key, float value) { Prefs().SetFloat(key, value); }
    void SetBoolToPrefs(std::string_view key, bool value) { Prefs().SetInt(key, value ? 1 : 0); }
    void SetStringToPrefs(std::string_view key, std::string_view value) { Prefs().SetString(key, value); }
    void SetDateTimeToPrefs(std::string_view key, const DateTime& value) {
        Prefs().SetString(key, Detail::DateTimeText(value));
    }
    template <class V> void SetSerializableToPrefs(std::string_view key, const V& value) {
        Prefs().SetString(key, Platform::Storage::ToJson(value));
    }

    /// Sets the property to the stored value (or `valueIfAbsent`), writes it back under the key at
    /// once and then on every change, each write followed by SaveData() when `saveOnChange`. The
    /// binding ends when the manager is deactivated.
    void BindIntRP(Platform::Rx::ReactiveProperty<int32_t>& property, std::string key, int32_t valueIfAbsent,
                   bool saveOnChange) {
        property.SetValue(GetIntFromPrefs(key, valueIfAbsent));
        Bind(property, std::move(key), saveOnChange, &DataManager::SetIntToPrefs);
    }
    void BindFloatRP(Platform::Rx::ReactiveProperty<float>& property, std::string key, float valueIfAbsent,
                     bool saveOnChange) {
        property.SetValue(GetFloatFromPrefs(key, valueIfAbsent));
        Bind(property, std::move(key), saveOnChange, &DataManager::SetFloatToPrefs);
    }
    void BindBoolRP(Platform::Rx::ReactiveProperty<bool>& property, std::string key, bool valueIfAbsent,
                    bool saveOnChange) {
        property.SetValue(GetBoolFromPrefs(key, valueIfAbsent));
        Bind(property, std::move(key), saveOnChange, &DataManager::SetBoolToPrefs);
    }
    void BindStringRP(Platform::Rx::ReactiveProperty<std::string>& property, std::string key,
                      std::string_view valueIfAbsent, bool saveOnChange) {
        property.SetValue(GetStringFromPrefs(key, valueIfAbsent));
        Bind(property, std::move(key), saveOnChange, &DataManager::SetStringToPrefs);
    }
    void BindDateTimeRP(Platform::Rx::ReactiveProperty<DateTime>& property, std::string key,
                        DateTime valueIfAbsent, bool saveOnChange) {
        property.SetValue(GetDateTimeFromPrefs(key, valueIfAbsent));
        Bind(property, std::move(key), saveOnChange, &DataManager::SetDateTimeToPrefs);
    }

    /// Writes the prefs store to persistent storage.
    void SaveData() { Prefs().Save(); }
    /// Deletes every key of the prefs store, also keys other code wrote. Bound properties keep
    /// their values until they are next set.
    void ResetData() { Prefs().DeleteAll(); }

protected:
    DataManager() = default;

private:
    Platform::Storage::PrefsStore& Prefs() const { return Detail::PrefsOf(*this); }

    template <class V, class Arg>
    void Bind(Platform::Rx::ReactiveProperty<V>& property, std::string key, bool saveOnChange,
              void (DataManager::*set)(std::string_view, Arg)) {
        // The property publishes its current value at once, so the loaded value is written back now.
        this->LifetimeDisposables.Add(
            property.Subscribe([this, key = std::move(key), saveOnChange, set](const V& v) {
                (this->*set)(key, v);
                if (saveOnChange) SaveData();
            }));
    }
};

} // namespace Loomwork::Modules::Data
