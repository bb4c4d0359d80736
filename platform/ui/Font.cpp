#include "platform/ui/Font.h"

#include "platform/core/Log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Platform::UI {

namespace {
// Version of the atlas file's layout and of the bake that fills it: a change makes old files stale.
constexpr char kAtlasMagic[4] = {'K', 'F', 'N', 'T'};
constexpr uint32_t kAtlasVersion = 1;

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

uint64_t PairKey(uint32_t a, uint32_t b) {
    return (uint64_t(a) << 32) | b;
}

// Little-endian fields one after another (both the desktop and WebAssembly are little-endian).
struct Writer {
    std::vector<uint8_t> Bytes;
    template <class T> void Put(const T& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        Bytes.insert(Bytes.end(), p, p + sizeof(T));
    }
};

struct Reader {
    const std::vector<uint8_t>& Bytes;
    size_t At = 0;
    bool Ok = true;
    template <class T> T Get() {
        T v{};
        if (!Ok || Bytes.size() - At < sizeof(T)) {
            Ok = false;
            return v;
        }
        std::memcpy(&v, Bytes.data() + At, sizeof(T));
        At += sizeof(T);
        return v;
    }
    size_t Left() const { return Bytes.size() - At; }
};
} // namespace

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return k < s.size() ? uint8_t(s[k]) : uint8_t(0); };
    uint8_t c = byte(i);
    if (c < 0x80) {
        i += 1;
        return c;
    }
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + size_t(extra) >= s.size() + 0) {
        i += 1;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t b = byte(i + size_t(k));
        if ((b & 0xC0) != 0x80) {
            i += 1;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
    std::vector<uint8_t> ttf;
    const bool haveTtf = ReadFile(path, ttf);
    const std::string atlasPath = AtlasPathFor(path);
    std::vector<uint8_t> atlas;
    if (ReadFile(atlasPath, atlas)) {
        std::string why;
        if (auto font = ReadAtlas(atlas, haveTtf ? &ttf : nullptr, why)) {
            font->_path = path;
            return font;
        }
        if (!haveTtf) {
            error = "the font atlas '" + atlasPath + "' " + why;
            return nullptr;
        }
        Log::Warning("The font atlas '" + atlasPath + "' " + why + "; baking the font instead");
    }
    if (!haveTtf) {
        error = "cannot read the font '" + path + "'";
        return nullptr;
    }
    return BakeBytes(path, std::move(ttf), error);
}

std::shared_ptr<Font> Font::Bake(const std::string& path, std::string& error) {
    std::vector<uint8_t> ttf;
    if (!ReadFile(path, ttf)) {
        error = "cannot read the font '" + path + "'";
        return nullptr;
    }
    return BakeBytes(path, std::move(ttf), error);
}

std::shared_ptr<Font> Font::BakeBytes(const std::string& path, std::vector<uint8_t> ttf, std::string& error) {
    auto font = std::shared_ptr<Font>(new Font());
    font->_path = path;
    font->_sourceSize = ttf.size();
    font->_sourceHash = Fnv1a(ttf);
    font->_fontData = std::move(ttf);
    auto info = std::make_shared<stbtt_fontinfo>();
    if (font->_fontData.empty() || !stbtt_InitFont(info.get(), font->_fontData.data(),
                                                   stbtt_GetFontOffsetForIndex(font->_fontData.data(), 0))) {
        error = "'" + path + "' is not a TrueType font";
        return nullptr;
    }
    font->_scale = stbtt_ScaleForPixelHeight(info.get(), float(kBakeSize));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(info.get(), &ascent, &descent, &gap);
    font->_ascent = float(ascent) * font->_scale;
    font->_descent = float(descent) * font->_scale;
    font->_lineGap = float(gap) * font->_scale;

    // Bake Latin-1 (and a few symbols) into rows of a 1024-wide atlas.
    std::vector<uint32_t> codepoints;
    for (uint32_t c = 32; c < 127; ++c)
        codepoints.push_back(c);
    for (uint32_t c = 160; c < 256; ++c)
        codepoints.push_back(c);
    for (uint32_t c : {0x2022u, 0x2026u, 0x20ACu, 0x2190u, 0x2191u, 0x2192u, 0x2193u, 0x2713u, 0xFFFDu})
        codepoints.push_back(c);
    const int width = 1024;
    struct Baked {
        uint32_t cp;
        int w, h, xoff, yoff;
        unsigned char* pixels;
    };
    std::vector<Baked> baked;
    int x = 0, y = 0, rowH = 0;
    for (uint32_t cp : codepoints) {
        int glyph = stbtt_FindGlyphIndex(info.get(), int(cp));
        if (glyph == 0 && cp != 0xFFFD) continue;
        int w = 0, h = 0, xo = 0, yo = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(info.get(), font->_scale, glyph, kPadding, 128,
                                               128.0f / kPadding, &w, &h, &xo, &yo);
        int adv, lsb;
        stbtt_GetGlyphHMetrics(info.get(), glyph, &adv, &lsb);
        Glyph g;
        g.Advance = float(adv) * font->_scale;
        if (sdf) {
            if (x + w + 1 > width) {
                x = 0;
                y += rowH + 1;
                rowH = 0;
            }
            g.Size = {float(w), float(h)};
            // stb gives the top-left offset with y down; store the lower-left with y up.
            g.Offset = {float(xo), -float(yo + h)};
            g.UvMin = {float(x), float(y)}; // texel units for now, normalised below
            g.UvMax = {float(x + w), float(y + h)};
            baked.push_back({cp, w, h, x, y, sdf});
            x += w + 1;
            rowH = std::max(rowH, h);
        }
        font->_glyphs[cp] = g;
    }
    int height = 1;
    while (height < y + rowH + 1)
        height *= 2;
    font->_atlasW = width;
    font->_atlasH = height;
    font->_atlas.assign(size_t(width * height), 0);
    for (auto& b : baked) {
        // Rows are flipped so the atlas is bottom-up like every other texture.
        for (int r = 0; r < b.h; ++r)
            std::copy_n(b.pixels + r * b.w, b.w,
                        font->_atlas.begin() + ((height - 1 - (b.yoff + r)) * width + b.xoff));
        stbtt_FreeSDF(b.pixels, nullptr);
    }
    for (auto& [cp, g] : font->_glyphs) {
        if (g.Size.x <= 0) continue;
        float top = float(height) - g.UvMin.y, bottom = float(height) - g.UvMax.y;
        g.UvMin = {g.UvMin.x / float(width), bottom / float(height)};
        g.UvMax = {g.UvMax.x / float(width), top / float(height)};
    }
    font->_info = info;
    return font;
}

const Font::Glyph* Font::Find(uint32_t cp) const {
    auto it = _glyphs.find(cp);
    if (it != _glyphs.end()) return &it->second;
    it = _glyphs.find(0xFFFD);
    return it != _glyphs.end() ? &it->second : nullptr;
}

float Font::Kern(uint32_t a, uint32_t b) const {
    if (!_info) {
        auto it = _kerns.find(PairKey(a, b));
        return it == _kerns.end() ? 0.0f : it->second;
    }
    auto* info = static_cast<stbtt_fontinfo*>(_info.get());
    return float(stbtt_GetCodepointKernAdvance(info, int(a), int(b))) * _scale;
}

bool Font::SaveAtlas(const std::string& file, std::string& error) const {
    // Glyphs in code point order, so the same font always gives the same file.
    std::vector<uint32_t> cps;
    for (const auto& [cp, g] : _glyphs)
        cps.push_back(cp);
    std::sort(cps.begin(), cps.end());
    Writer w;
    w.Bytes.insert(w.Bytes.end(), kAtlasMagic, kAtlasMagic + 4);
    w.Put(kAtlasVersion);
    w.Put(uint32_t(kBakeSize));
    w.Put(uint32_t(kPadding));
    w.Put(_sourceSize);
    w.Put(_sourceHash);
    for (float v : {_ascent, _descent, _lineGap, _scale})
        w.Put(v);
    w.Put(uint32_t(_atlasW));
    w.Put(uint32_t(_atlasH));
    w.Put(uint32_t(cps.size()));
    for (uint32_t cp : cps) {
        const Glyph& g = _glyphs.at(cp);
        w.Put(cp);
        for (float v : {g.Advance, g.Offset.x, g.Offset.y, g.Size.x, g.Size.y, g.UvMin.x, g.UvMin.y,
                        g.UvMax.x, g.UvMax.y})
            w.Put(v);
    }
    // Every pair of baked glyphs that kerns.
    std::vector<std::pair<uint64_t, float>> kerns;
    for (uint32_t a : cps)
        for (uint32_t b : cps)
            if (float k = Kern(a, b); k != 0.0f) kerns.emplace_back(PairKey(a, b), k);
    w.Put(uint32_t(kerns.size()));
    for (const auto& [key, k] : kerns) {
        w.Put(key);
        w.Put(k);
    }
    w.Bytes.insert(w.Bytes.end(), _atlas.begin(), _atlas.end());

    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string temp = file + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out ||
            !out.write(reinterpret_cast<const char*>(w.Bytes.data()), std::streamsize(w.Bytes.size())) ||
            !out.flush()) {
            error = "cannot write the font atlas '" + file + "'";
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = "cannot write the font atlas '" + file + "': " + ec.message();
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::shared_ptr<Font> Font::ReadAtlas(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* ttf,
                                      std::string& why) {
    Reader r{bytes};
    if (bytes.size() < 4 || std::memcmp(bytes.data(), kAtlasMagic, 4) != 0) {
        why = "is not a font atlas";
        return nullptr;
    }
    r.At = 4;
    if (r.Get<uint32_t>() != kAtlasVersion || r.Get<uint32_t>() != uint32_t(kBakeSize) ||
        r.Get<uint32_t>() != uint32_t(kPadding)) {
        why = "was baked by another version";
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->_sourceSize = r.Get<uint64_t>();
    font->_sourceHash = r.Get<uint64_t>();
    if (ttf && (font->_sourceSize != ttf->size() || font->_sourceHash != Fnv1a(*ttf))) {
        why = "was baked from another font";
        return nullptr;
    }
    font->_ascent = r.Get<float>();
    font->_descent = r.Get<float>();
    font->_lineGap = r.Get<float>();
    font->_scale = r.Get<float>();
    const uint32_t w = r.Get<uint32_t>(), h = r.Get<uint32_t>();
    const uint32_t glyphs = r.Get<uint32_t>();
    constexpr size_t kGlyphBytes = 4 + 9 * 4, kKernBytes = 8 + 4;
    if (!r.Ok || w == 0 || h == 0 || w > 8192 || h > 8192 || glyphs > r.Left() / kGlyphBytes) {
        why = "is damaged";
        return nullptr;
    }
    for (uint32_t i = 0; i < glyphs; ++i) {
        const uint32_t cp = r.Get<uint32_t>();
        Glyph g;
        g.Advance = r.Get<float>();
        g.Offset = {r.Get<float>(), r.Get<float>()};
        g.Size = {r.Get<float>(), r.Get<float>()};
        g.UvMin = {r.Get<float>(), r.Get<float>()};
        g.UvMax = {r.Get<float>(), r.Get<float>()};
        font->_glyphs[cp] = g;
    }
    const uint32_t kerns = r.Get<uint32_t>();
    if (!r.Ok || kerns > r.Left() / kKernBytes) {
        why = "is damaged";
        return nullptr;
    }
    for (uint32_t i = 0; i < kerns; ++i) {
        const uint64_t key = r.Get<uint64_t>();
        font->_kerns[key] = r.Get<float>();
    }
    if (!r.Ok || r.Left() != size_t(w) * size_t(h)) {
        why = "is damaged";
        return nullptr;
    }
    font->_atlasW = int(w);
    font->_atlasH = int(h);
    font->_atlas.assign(bytes.begin() + long(r.At), bytes.end());
    return font;
}

float Font::MeasureLine(std::string_view text, float fontSize) const {
    float k = fontSize / float(kBakeSize);
    float w = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = NextCodepoint(text, i);
        if (const Glyph* g = Find(cp)) w += (g->Advance + (prev ? Kern(prev, cp) : 0.0f)) * k;
        prev = cp;
    }
    return w;
}

void Font::Layout(std::string_view text, float fontSize, Vec2 box, TextAnchor anchor, bool wrap,
                  float lineSpacing, TextLayout& out) const {
    out.Quads.clear();
    out.Size = Vec2(0.0f);
    out.Lines = 0;
    const float k = fontSize / float(kBakeSize);
    const float lineHeight = (_ascent - _descent + _lineGap) * k * lineSpacing;

    // Break into lines: explicit newlines, and word wrap at spaces when asked.
    struct Line {
        size_t begin, end;
        float width;
    };
    std::vector<Line> lines;
    size_t lineStart = 0, lastSpace = std::string_view::npos;
    float width = 0, widthAtSpace = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') {
            lines.push_back({lineStart, at, width});
            lineStart = i;
            width = 0;
            prev = 0;
            lastSpace = std::string_view::npos;
            continue;
        }
        const Glyph* g = Find(cp);
        float advance = g ? (g->Advance + (prev ? Kern(prev, cp) : 0.0f)) * k : 0.0f;
        if (cp == ' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        if (wrap && width + advance > box.x && width > 0 && cp != ' ') {
            if (lastSpace != std::string_view::npos && lastSpace > lineStart) {
                lines.push_back({lineStart, lastSpace, widthAtSpace});
                lineStart = lastSpace + 1;
                // Re-measure what moved to the new line.
                width = MeasureLine(text.substr(lineStart, i - lineStart), fontSize);
            } else {
                lines.push_back({lineStart, at, width});
                lineStart = at;
                width = advance;
            }
            lastSpace = std::string_view::npos;
            prev = cp;
            continue;
        }
        width += advance;
        prev = cp;
    }
    lines.push_back({lineStart, text.size(), width});

    float total = lineHeight * float(lines.size());
    int col = int(anchor) % 3, row = int(anchor) / 3;
    float top = row == 0 ? box.y : row == 1 ? (box.y + total) * 0.5f : total;
    float maxWidth = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        maxWidth = std::max(maxWidth, line.width);
        float x = col == 0 ? 0.0f : col == 1 ? (box.x - line.width) * 0.5f : box.x - line.width;
        float baseline = top - float(l) * lineHeight - (_ascent + _lineGap * 0.5f) * k * lineSpacing;
        prev = 0;
        std::string_view s = text.substr(line.begin, line.end - line.begin);
        for (size_t i = 0; i < s.size();) {
            uint32_t cp = NextCodepoint(s, i);
            const Glyph* g = Find(cp);
            if (!g) continue;
            if (prev) x += Kern(prev, cp) * k;
            if (g->Size.x > 0) {
                Vec2 min{x + g->Offset.x * k, baseline + g->Offset.y * k};
                out.Quads.push_back({min, min + g->Size * k, g->UvMin, g->UvMax});
            }
            x += g->Advance * k;
            prev = cp;
        }
    }
    out.Size = {maxWidth, total};
    out.Lines = int(lines.size());
}

} // namespace Platform::UI
