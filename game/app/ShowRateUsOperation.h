#pragma once
// Opens the game's page in the app store: the store-page prefix followed by the package id the
// platform reports. The address is opened by the device service; a failure ends the operation's
// task with that error.

#include "framework/core/operations/OperationBase.h"
#include "platform/assets/Fields.h"

#include <string>

namespace Ketch::AppManagers {

class ShowRateUsOperation : public Loomwork::Core::OperationsCore::OperationBase<> {
public:
    Platform::Tasks::Task<> Run() override;
    /// The address Run opens.
    std::string StorePageAddress() const;

    static void Describe(Platform::Assets::Fields<ShowRateUsOperation>& f);

private:
    friend struct ShowRateUsSettings;
    /// A public store-page address that takes the package id as its query value.
    std::string _storePagePrefix = "https://apps.example.com/store/details?id=";
};

} // namespace Ketch::AppManagers
