#include "game/app/ShowRateUsOperation.h"

#include "platform/core/Engine.h"
#include "platform/device/DeviceServices.h"

#include <stdexcept>

namespace Ketch::AppManagers {

using namespace Platform;

void ShowRateUsOperation::Describe(Assets::Fields<ShowRateUsOperation>& f) {
    f.Field("_storePagePrefix", &ShowRateUsOperation::_storePagePrefix);
}

std::string ShowRateUsOperation::StorePageAddress() const {
    auto* device = Engine::Current().Service<Device::DeviceServices>();
    return _storePagePrefix + (device ? device->PackageId() : std::string());
}

Tasks::Task<> ShowRateUsOperation::Run() {
    auto* device = Engine::Current().Service<Device::DeviceServices>();
    if (!device) throw std::runtime_error("no device service to open the store page");
    Device::OpenUrlResult result = device->OpenUrl(StorePageAddress());
    if (!result.Ok) throw std::runtime_error(result.Error);
    co_return;
}

} // namespace Ketch::AppManagers
