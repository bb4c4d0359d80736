// Every content type the app registers survives a write and a read of its fields: a field whose
// reader does not take back what its writer gives (a misspelt key, an enum name or a nested
// struct that disagrees) shows up here, whichever module it is in.

#include "game/boot/AllTypes.h"
#include "platform/assets/TypeRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Platform;
using namespace Platform::Assets;

namespace {

struct Instance {
    std::unique_ptr<Behaviour> component;
    std::shared_ptr<ConfigAsset> asset;
    void* fields = nullptr;
};

Instance Make(const TypeInfo& type) {
    Instance i;
    if (type.CreateComponent) {
        i.component = type.CreateComponent();
        i.fields = type.ComponentFields(i.component.get());
    } else if (type.CreateAsset) {
        i.asset = type.CreateAsset();
        i.fields = type.AssetFields(i.asset.get());
    }
    return i;
}

TEST(AllTypesTest, EveryTypeReadsBackWhatItWrites) {
    TypeRegistry registry;
    Ketch::RegisterAllTypes(registry);
    size_t checked = 0;
    for (const auto& type : registry.Types()) {
        Instance original = Make(*type);
        if (!original.fields || !type->Description) continue; // plain structs and abstract bases
        const Json written = Detail::WriteDescribedObject(*type->Description, original.fields, {});

        Instance copy = Make(*type);
        std::vector<ContentProblem> problems;
        ReadContext ctx;
        ctx.File = type->Qualified;
        ctx.Problems = &problems;
        const bool read =
            Detail::ReadDescribedObject(*type->Description, type->Qualified, written, copy.fields, ctx);
        std::string text;
        for (const ContentProblem& p : problems)
            text += p.Message() + "\n";
        EXPECT_TRUE(read && problems.empty()) << type->Qualified << "\n" << written.dump() << "\n" << text;
        EXPECT_EQ(Detail::WriteDescribedObject(*type->Description, copy.fields, {}), written)
            << type->Qualified;
        ++checked;
    }
    // The registry holds the types of every layer, not only a few.
    EXPECT_GT(checked, 50u);
}

} // namespace
