/*
 * Keeps each image at the sizes it is drawn at, reduced on the CPU and uploaded once per size. A
 * request's scale is snapped to a step; a missing step is scaled from the largest surface kept or
 * from the file, then uploaded. Parts of an image go the same way but have their own levels for
 * each uv rectangle. One decoded file at a time is shared by all requests and let go by
 * BeginFrame, whose frame counter also decides what Trim may evict. The cache owns every texture
 * it returns.
 */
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
// One step shrinks a side by 2^(-1/4), to about 84%; four steps halve it.
constexpr int kStepsPerOctave = 4;
constexpr int kSmallestSide = 4;
// Sizes of one image kept at once. Below the largest they are small (all of them together
// take less than twice its texels), so a size an animation passes through is made once.
constexpr std::size_t kMaxLevels = 32;
// A file last used at frame 100 is dropped by the BeginFrame that finds the counter at 109.
constexpr long kSourceFrames = 8;

// The surface stays the caller's. On failure the texture is null and no id is used up.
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

// The target takes the source's format because SDL's linear stretch works only between 32-bit
// surfaces of the same format. The source stays the caller's.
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
    // From 1000x600 to 300x180, one halving gives 500x300; another would be 250 wide, below 300,
    // so the last stretch starts from 500x300. Intermediate surfaces are freed on the way,
    // `source` is not.
    while (level->w / 2 >= w && level->h / 2 >= h) {
        SDL_Surface* half = Stretched(level, level->w / 2, level->h / 2);
        if (level != source)
            SDL_FreeSurface(level);
        if (!half)
            return nullptr;
        level = half;
    }
    // A source already at the size gives null, not itself, so whatever is returned is a new
    // surface for the caller to free.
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
    // The length test above keeps `path.end() - 4` inside the string. The cast is needed because
    // tolower is undefined for negative chars, which UTF-8 paths can contain.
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
    for (auto& [path, entry] : entries_) {
        if (entry.largest)
            SDL_FreeSurface(entry.largest);
        for (auto& [step, level] : entry.levels)
            SDL_DestroyTexture(level.texture.texture);
        for (auto& [uv, levels] : entry.parts)
            for (auto& [step, level] : levels)
                SDL_DestroyTexture(level.texture.texture);
    }
}

// The caller owns the result. `halvings` affects only the PNG reader; through SDL_image the
// picture comes at full size and ScaledDown does the whole reduction.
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
    // Palette, 24-bit and alpha-less pictures are converted, since the stretching needs 32-bit
    // pixels.
    if (SDL_ISPIXELFORMAT_ALPHA(loaded->format->format) && loaded->format->BytesPerPixel == 4)
        return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

// The surface stays the cache's and lasts only until another file, or a larger decoding of this
// one, is asked for; callers that keep pixels must copy them. Held at one halving, it serves a
// request for two, while a request for none decodes again.
SDL_Surface* TextureCache::Source(const std::string& path, int halvings) {
    // A decoding halved fewer times serves as well: the smaller and smaller sizes a shrinking
    // picture asks for share the first one.
    if (!decoded_ || decodedPath_ != path || decodedHalvings_ > halvings) {
        // Dropped before the new decoding, so two full pictures are not in memory together.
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
    // After this, what the previous frame drew has `lastUse` equal to `frame_ - 1`, the bound Trim
    // relies on.
    ++frame_;
}

TextureCache::Entry& TextureCache::Find(const std::string& path) {
    Entry& entry = entries_[path];
    if (!entry.read) {
        // Set before the attempt, so an unreadable file is tried and logged once, not at every
        // request.
        entry.read = true;
        // A plain PNG tells its size without being decoded.
        PngSize png;
        if (ReadPngSize(path, png) && !png.interlaced) {
            // Only the header has been read at this point; the decoding can still fail later, and
            // Get then returns null.
            entry.readable = true;
            entry.reducible = true;
            entry.width = png.width;
            entry.height = png.height;
        } else if (SDL_Surface* source = Source(path, 0)) {
            // Interlaced PNGs and other formats come here: they are decoded whole for their size
            // and stay not reducible, so Scaled asks for no halvings.
            entry.readable = true;
            entry.width = source->w;
            entry.height = source->h;
        }
    }
    return entry;
}

// Evicts the least recently used levels down to the limit, but stops once the oldest was used in
// this frame or the last, so the map can exceed the limit for a while. A level just added bears
// the current frame and therefore survives.
void TextureCache::Trim(std::map<int, Level>& levels) {
    while (levels.size() > kMaxLevels) {
        auto oldest = std::min_element(
            levels.begin(), levels.end(),
            [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        // What this frame and the one on screen draw stays.
        if (oldest->second.lastUse >= frame_ - 1)
            return;
        SDL_DestroyTexture(oldest->second.texture.texture);
        levels.erase(oldest);
    }
}

// For 1024x512 at 2.75 texels per pixel, log2 gives 1.459, or 5.84 steps. Filtered, that is step 5
// and 431x215; unfiltered, step 6 and 362x181.
TextureCache::Step TextureCache::StepFor(const Entry& e, float texelsPerPixel) const {
    // The last step leaves the shorter side at about four texels: 512 / 4 = 128 is seven halvings,
    // so step 28.
    const int maxStep = static_cast<int>(
        std::floor(std::log2(static_cast<float>(std::min(e.width, e.height)) / kSmallestSide) *
                   kStepsPerOctave));
    int step = 0;
    // At one texel per pixel or fewer the step stays 0: images are not enlarged here.
    if (texelsPerPixel > 1) {
        // Sampling without filtering wants the nearest size; filtering, the next larger one.
        const float steps = std::log2(texelsPerPixel) * kStepsPerOctave;
        step = static_cast<int>(filtered_ ? std::floor(steps) : std::round(steps));
    }
    // An image with a side under four texels gets a negative `maxStep`; the inner max turns it
    // into full size and keeps the clamp's bounds in order.
    step = std::clamp(step, 0, std::max(0, maxStep));
    const float scale = std::exp2(-static_cast<float>(step) / kStepsPerOctave);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(e.width) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(e.height) * scale)));
    return {step, w, h};
}

// Returns a new surface that the caller frees, not the shared decoding.
SDL_Surface* TextureCache::Scaled(const std::string& path, const Entry& e, const Step& size) {
    // The halvings ScaledDown would make are made while the file is read.
    int halvings = 0;
    // For 1024x512 to 431x215, one halving to 512x256 still covers the target and a second would
    // not, so the file is read at half size. Sizes are at least 1, which ends the loop.
    while (e.reducible && (e.width >> (halvings + 1)) >= size.width &&
           (e.height >> (halvings + 1)) >= size.height)
        ++halvings;
    SDL_Surface* source = Source(path, halvings);
    if (!source)
        return nullptr;
    if (SDL_Surface* made = ScaledDown(source, size.width, size.height))
        return made;
    // Already at that size: a copy, since the decoded file may go before the caller is done.
    return SDL_ConvertSurface(source, source->format, 0);
}

SDL_Surface* TextureCache::ScaledFromLargest(const std::string& path, const Entry& e,
                                             const Step& size) {
    // Using the kept surface spares reading the file, but only if it covers the target on both
    // sides, as scaling up would blur.
    SDL_Surface* from = e.largest;
    if (!from || from->w < size.width || from->h < size.height)
        return Scaled(path, e, size);
    if (SDL_Surface* made = ScaledDown(from, size.width, size.height))
        return made;
    return SDL_ConvertSurface(from, from->format, 0);
}

// Null when the file cannot be read or the upload fails. The pointer should be fetched again each
// frame, because a level left unasked can be evicted by Trim.
const GpuTexture* TextureCache::Get(const std::string& path, float texelsPerPixel) {
    Entry& e = Find(path);
    if (!e.readable)
        return nullptr;
    const Step size = StepFor(e, texelsPerPixel);
    auto found = e.levels.find(size.step);
    if (found != e.levels.end()) {
        found->second.lastUse = frame_;
        return &found->second.texture;
    }
    SDL_Surface* made = ScaledFromLargest(path, e, size);
    if (!made)
        return nullptr;
    Level& added = e.levels[size.step];
    added.texture = Upload(renderer_, made);
    added.lastUse = frame_;
    // The biggest surface made so far is kept as the source for smaller sizes; `made` is either
    // handed over here or freed below.
    if (!e.largest || made->w > e.largest->w) {
        if (e.largest)
            SDL_FreeSurface(e.largest);
        e.largest = made;
    } else {
        SDL_FreeSurface(made);
    }
    if (!added.texture.texture) {
        // An empty level left behind would be found and returned next time; erased, the size is
        // tried again.
        e.levels.erase(size.step);
        return nullptr;
    }
    const GpuTexture* out = &added.texture;
    Trim(e.levels);
    return out;
}

// Finds the texels a uv rectangle touches and re-expresses the uv within them. On 100x80, uv
// (0.25, 0.5, 0.5, 1) covers x 25 to 50 and rows 0 to 40, and becomes (0, 0, 1, 1). Edges between
// texels round outwards, so the new uv then lies slightly inside the cut.
TextureCache::Cut TextureCache::CutFor(engine::Vec4 uv, int width, int height) {
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    const float u0 = std::min(uv.x, uv.z), u1 = std::max(uv.x, uv.z);
    const float v0 = std::min(uv.y, uv.w), v1 = std::max(uv.y, uv.w);
    // Rows run down from the top; v up from the bottom.
    const int x0 = std::clamp(static_cast<int>(std::floor(u0 * fw)), 0, width - 1);
    // At least one texel wide, even for an empty uv range, so the division by `cw` below has no
    // zero.
    const int x1 = std::clamp(static_cast<int>(std::ceil(u1 * fw)), x0 + 1, width);
    const int y0 = std::clamp(static_cast<int>(std::floor((1 - v1) * fh)), 0, height - 1);
    const int y1 = std::clamp(static_cast<int>(std::ceil((1 - v0) * fh)), y0 + 1, height);
    const float cw = static_cast<float>(x1 - x0), ch = static_cast<float>(y1 - y0);
    auto u = [&](float at) { return (at * fw - static_cast<float>(x0)) / cw; };
    auto v = [&](float at) { return 1 - ((1 - at) * fh - static_cast<float>(y0)) / ch; };
    // Corners are mapped in their given order, so a mirrored uv stays mirrored.
    return {{x0, y0, x1 - x0, y1 - y0}, {u(uv.x), v(uv.y), u(uv.z), v(uv.w)}};
}

// Uploads only the texels a part needs. The returned uv belongs to the cut texture and must be
// used in place of the one passed in; on failure that one comes back with a null texture.
TextureCache::Part TextureCache::GetPart(const std::string& path, float texelsPerPixel,
                                         engine::Vec4 uv) {
    Entry& e = Find(path);
    if (!e.readable)
        return {nullptr, uv};
    const Step size = StepFor(e, texelsPerPixel);
    const Cut cut = CutFor(uv, size.width, size.height);
    std::map<int, Level>& levels = e.parts[{uv.x, uv.y, uv.z, uv.w}];
    auto found = levels.find(size.step);
    if (found != levels.end()) {
        found->second.lastUse = frame_;
        return {&found->second.texture, cut.uv};
    }
    SDL_Surface* whole = Scaled(path, e, size);
    if (!whole)
        return {nullptr, uv};
    SDL_Surface* part =
        SDL_CreateRGBSurfaceWithFormat(0, cut.texels.w, cut.texels.h, 32, whole->format->format);
    // With blending on, the copy would mix the pixels into the blank surface and lose their true
    // alpha; without it, all four channels are copied as they are.
    SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
    SDL_Rect from = cut.texels;
    const bool copied = part && SDL_BlitSurface(whole, &from, part, nullptr) == 0;
    SDL_FreeSurface(whole);
    // Added even when the copy failed; its texture is then null, and one check below handles that
    // and a failed upload alike.
    Level& added = levels[size.step];
    if (copied) {
        added.texture = Upload(renderer_, part);
        added.lastUse = frame_;
    }
    if (part)
        SDL_FreeSurface(part);
    if (!added.texture.texture) {
        levels.erase(size.step);
        return {nullptr, uv};
    }
    const GpuTexture* out = &added.texture;
    Trim(levels);
    return {out, cut.uv};
}

// The file's own size, whatever steps have been made from it.
SDL_Point TextureCache::Size(const std::string& path) {
    Entry& e = Find(path);
    return {e.width, e.height};
}

// Counts the kept surfaces as well as the textures, but not the decoded file that Source holds.
long long TextureCache::TexelCount() const {
    long long n = 0;
    for (const auto& [path, entry] : entries_) {
        if (entry.largest)
            n += static_cast<long long>(entry.largest->w) * entry.largest->h;
        for (const auto& [step, level] : entry.levels)
            n += static_cast<long long>(level.texture.width) * level.texture.height;
        for (const auto& [uv, levels] : entry.parts)
            for (const auto& [step, level] : levels)
                n += static_cast<long long>(level.texture.width) * level.texture.height;
    }
    return n;
}

}  // namespace backend
