#include "backend/sdl/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "backend/sdl/reduced_png.h"
#include "core/log.h"

namespace backend {

namespace {
constexpr int kStepsPerOctave = 4;
constexpr int kSmallestSide = 4;
// Sizes of one image kept at once. Below the largest they are small (all of them together
// take less than twice its texels), so a size an animation passes through is made once.
constexpr std::size_t kMaxLevels = 32;
constexpr long kSourceFrames = 8;

GpuTexture Upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    GpuTexture t;
    t.texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!t.texture)
        return t;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
    t.id = GpuTexture::NextId();
    t.width = surface->w;
    t.height = surface->h;
    return t;
}

SDL_Surface* Stretched(SDL_Surface* from, int w, int h) {
    SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, from->format->format);
    if (to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) != 0) {
        SDL_FreeSurface(to);
        to = nullptr;
    }
    return to;
}

// Halving first, so every source pixel counts, then one last step to the exact size.
SDL_Surface* ScaledDown(SDL_Surface* source, int w, int h) {
    SDL_Surface* level = source;
    while (level->w / 2 >= w && level->h / 2 >= h) {
        SDL_Surface* half = Stretched(level, level->w / 2, level->h / 2);
        if (level != source)
            SDL_FreeSurface(level);
        if (!half)
            return nullptr;
        level = half;
    }
    if (level->w == w && level->h == h)
        return level == source ? nullptr : level;
    SDL_Surface* exact = Stretched(level, w, h);
    if (level != source)
        SDL_FreeSurface(level);
    return exact;
}

bool IsPng(const std::string& path) {
    constexpr std::string_view kPng = ".png";
    if (path.size() < kPng.size())
        return false;
    return std::equal(kPng.begin(), kPng.end(), path.end() - kPng.size(), [](char a, char b) {
        return a == std::tolower(static_cast<unsigned char>(b));
    });
}
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // SDL's software renderer draws triangles with the nearest texel.
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0)
        filtered_ = (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

TextureCache::~TextureCache() {
    DropSource();
    for (auto& [path, entry] : entries_)
        for (auto& [step, level] : entry.levels)
            SDL_DestroyTexture(level.texture.texture);
}

SDL_Surface* TextureCache::Decode(const std::string& path, int halvings) {
    ++decodings_;
    // PNG, what the game's own pictures are, is read here at any size; SDL_image only reads
    // what this cannot (another format, an interlaced file).
    if (IsPng(path)) {
        if (SDL_Surface* reduced = DecodeReducedPng(path, halvings))
            return reduced;
    }
    SDL_Surface* loaded = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!loaded) {
        core::Log::Warning("Cannot load image {0}: {1}", path, IMG_GetError());
        return nullptr;
    }
    if (SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && loaded->format->BytesPerPixel == 4)
        return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

SDL_Surface* TextureCache::Source(const std::string& path, int halvings) {
    // A decoding halved fewer times serves as well: the smaller and smaller sizes a shrinking
    // picture asks for share the first one.
    if (!decoded_ || decodedPath_ != path || decodedHalvings_ > halvings) {
        DropSource();
        decoded_ = Decode(path, halvings);
        decodedPath_ = path;
        decodedHalvings_ = halvings;
    }
    decodedUse_ = frame_;
    return decoded_;
}

void TextureCache::DropSource() {
    if (decoded_)
        SDL_FreeSurface(decoded_);
    decoded_ = nullptr;
    decodedPath_.clear();
}

void TextureCache::BeginFrame() {
    // A few frames without a new size let the decoded file go; the sizes an animation asks
    // for, a new one every frame or two, share one decoding.
    if (decoded_ && decodedUse_ + kSourceFrames < frame_)
        DropSource();
    ++frame_;
}

TextureCache::Entry& TextureCache::Find(const std::string& path) {
    Entry& entry = entries_[path];
    if (!entry.read) {
        entry.read = true;
        // A plain PNG tells its size without being decoded.
        PngSize png;
        if (ReadPngSize(path, png) && !png.interlaced) {
            entry.readable = true;
            entry.reducible = true;
            entry.width = png.width;
            entry.height = png.height;
        } else if (SDL_Surface* source = Source(path, 0)) {
            entry.readable = true;
            entry.width = source->w;
            entry.height = source->h;
        }
    }
    return entry;
}

void TextureCache::Trim(Entry& entry) {
    while (entry.levels.size() > kMaxLevels) {
        auto oldest = std::min_element(
            entry.levels.begin(), entry.levels.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        // What this frame and the one on screen draw stays.
        if (oldest->second.lastUse >= frame_ - 1)
            return;
        SDL_DestroyTexture(oldest->second.texture.texture);
        entry.levels.erase(oldest);
    }
}

const GpuTexture* TextureCache::Get(const std::string& path, float texelsPerPixel) {
    Entry& e = Find(path);
    if (!e.readable)
        return nullptr;
    const int maxStep = static_cast<int>(
        std::floor(std::log2(static_cast<float>(std::min(e.width, e.height)) / kSmallestSide) *
                   kStepsPerOctave));
    int step = 0;
    if (texelsPerPixel > 1) {
        // Sampling without filtering wants the nearest size; filtering, the next larger one.
        const float steps = std::log2(texelsPerPixel) * kStepsPerOctave;
        step = static_cast<int>(filtered_ ? std::floor(steps) : std::round(steps));
    }
    step = std::clamp(step, 0, std::max(0, maxStep));
    auto found = e.levels.find(step);
    if (found != e.levels.end()) {
        found->second.lastUse = frame_;
        return &found->second.texture;
    }
    const float scale = std::exp2(-static_cast<float>(step) / kStepsPerOctave);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(e.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(e.height) * scale)));
    // The halvings ScaledDown would make are made while the file is read.
    int halvings = 0;
    while (e.reducible && (e.width >> (halvings + 1)) >= w && (e.height >> (halvings + 1)) >= h)
        ++halvings;
    SDL_Surface* source = Source(path, halvings);
    if (!source)
        return nullptr;
    SDL_Surface* made = ScaledDown(source, w, h);
    Level& added = e.levels[step];
    added.texture = Upload(renderer_, made ? made : source);
    added.lastUse = frame_;
    if (made)
        SDL_FreeSurface(made);
    if (!added.texture.texture) {
        e.levels.erase(step);
        return nullptr;
    }
    const GpuTexture* out = &added.texture;
    Trim(e);
    return out;
}

SDL_Point TextureCache::Size(const std::string& path) {
    Entry& e = Find(path);
    return {e.width, e.height};
}

long long TextureCache::TexelCount() const {
    long long n = 0;
    for (const auto& [path, entry] : entries_)
        for (const auto& [step, level] : entry.levels)
            n += static_cast<long long>(level.texture.width) * level.texture.height;
    return n;
}

}  // namespace backend
