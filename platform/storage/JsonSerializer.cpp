#include "platform/storage/JsonSerializer.h"

namespace Platform::Storage::Detail {

std::string WriteJson(const Assets::FieldType& type, const void* value) {
    return type.Write(value, Assets::WriteContext{})
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool ReadJson(std::string_view text, const Assets::FieldType& type, void* value, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (text.empty()) return fail("empty text");
    Assets::Json json;
    try {
        json = Assets::Json::parse(text.begin(), text.end());
    } catch (const Assets::Json::parse_error& e) {
        return fail(e.what());
    }
    if (type.Kind() == Assets::FieldKind::Struct && !json.is_object())
        return fail("expected an object, got " + Assets::DescribeJson(json));
    std::vector<Assets::ContentProblem> problems;
    Assets::ReadContext ctx;
    ctx.Problems = &problems;
    ctx.IgnoreUnknownFields = true;
    // Check everything first, so a failed read leaves the value as it was.
    if (!type.Read(json, nullptr, ctx))
        return fail(problems.empty() ? "unreadable" : problems.front().Message());
    return type.Read(json, value, ctx) || fail(problems.empty() ? "unreadable" : problems.front().Message());
}

} // namespace Platform::Storage::Detail
