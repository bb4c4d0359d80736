#pragma once
// TrueType fonts through stb_truetype, baked once into a signed-distance-field glyph atlas, so one
// atlas draws crisp text at any size. Text layout (wrapping, alignment, kerning) needs no GPU, so
// headless runs measure text exactly as a window does. Baking takes a while (longest in a browser),
// so the build bakes each shipped font once into an atlas file beside it (`AtlasPathFor`), which
// Load takes instead when it belongs to that font.

#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Platform::UI {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct GlyphQuad {
    Vec2 Min, Max;     // in the text's rectangle units, origin bottom-left of that rectangle
    Vec2 UvMin, UvMax; // in the atlas
};

struct TextLayout {
    std::vector<GlyphQuad> Quads;
    Vec2 Size{0.0f}; // extent of the laid-out text
    int Lines = 0;
};

class Font {
public:
    static constexpr int kBakeSize = 48; // pixel height glyphs are baked at
    static constexpr int kPadding = 6;

    /// Loads a TrueType file: from its baked atlas file when that is there and was baked from this
    /// font with these settings (a damaged or outdated one is reported and baked afresh), else by
    /// baking it. The atlas alone is enough where the font file is not shipped. Null with `error`
    /// set when neither loads.
    static std::shared_ptr<Font> Load(const std::string& path, std::string& error);
    /// Bakes a TrueType file, ignoring any atlas file.
    static std::shared_ptr<Font> Bake(const std::string& path, std::string& error);
    /// Where Load looks for the atlas baked from the font at `path`.
    static std::string AtlasPathFor(const std::string& path) { return path + ".atlas"; }
    /// Writes the atlas, glyph metrics and kerning to `file` (whole or not at all).
    bool SaveAtlas(const std::string& file, std::string& error) const;
    /// True when the font came from an atlas file rather than a bake.
    bool FromAtlas() const { return !_info; }

    const std::string& Path() const { return _path; }
    int AtlasWidth() const { return _atlasW; }
    int AtlasHeight() const { return _atlasH; }
    /// One byte per texel: distance to the glyph edge, 128 on the edge.
    const std::vector<uint8_t>& Atlas() const { return _atlas; }
    /// Distance-field range in baked pixels, for the shader's edge softness.
    float SdfSpread() const { return float(kPadding); }

    /// Lays out UTF-8 text at `fontSize` (line height in units) in a box `boxSize` wide and high.
    void Layout(std::string_view text, float fontSize, Vec2 boxSize, TextAnchor anchor, bool wrap,
                float lineSpacing, TextLayout& out) const;
    /// Width of one line of text at `fontSize`.
    float MeasureLine(std::string_view text, float fontSize) const;

private:
    struct Glyph {
        float Advance = 0; // baked pixels
        Vec2 Offset{0.0f}; // bitmap's lower-left corner from the pen, baked pixels, y up
        Vec2 Size{0.0f};   // bitmap size, baked pixels
        Vec2 UvMin{0.0f}, UvMax{0.0f};
    };
    const Glyph* Find(uint32_t cp) const;
    float Kern(uint32_t a, uint32_t b) const;
    static std::shared_ptr<Font> BakeBytes(const std::string& path, std::vector<uint8_t> ttf,
                                           std::string& error);
    static std::shared_ptr<Font> ReadAtlas(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>* ttf,
                                           std::string& why);

    std::string _path;
    std::vector<uint8_t> _fontData;
    std::vector<uint8_t> _atlas;
    int _atlasW = 0, _atlasH = 0;
    float _ascent = 0, _descent = 0, _lineGap = 0; // baked pixels
    float _scale = 1;
    uint64_t _sourceSize = 0, _sourceHash = 0; // of the TrueType file, to tell whose atlas a file holds
    std::unordered_map<uint32_t, Glyph> _glyphs;
    std::shared_ptr<void> _info;                // stbtt_fontinfo, for kerning (baked fonts)
    std::unordered_map<uint64_t, float> _kerns; // pair -> baked pixels (fonts from an atlas file)
};

/// Decodes the next code point of UTF-8 text; invalid bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i);

} // namespace Platform::UI
