/*
 * Draws a frame while recording, for each marked text, the pixels beneath it and its glyph
 * coverage on the same pixel grid. A first pass over the marks fills `ink` and notes where to
 * stop; the drawing then pauses at each stop and fills `behind`. `out` and `stops` are pushed
 * together, so one index serves both. The records can then be written as a line of JSON.
 */
#include "backend/sdl/text_backdrops.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "backend/sdl/gpu_texture.h"

namespace backend {

namespace {

// Packs three bytes into 24 bits and writes them as four digits; a short last group is padded with
// '='. The single byte 0x41 becomes 0x410000, whose first two six-bit groups are both 16, giving
// "QQ==".
std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (left > 1)
            v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (left > 2)
            v |= bytes[i + 2];
        out += kDigits[(v >> 18) & 63];
        out += kDigits[(v >> 12) & 63];
        out += left > 1 ? kDigits[(v >> 6) & 63] : '=';
        out += left > 2 ? kDigits[v & 63] : '=';
    }
    return out;
}

// The pixels a text's quad covers, within the screen and the clip of its batch.
SDL_Rect Covered(const engine::DrawFRect& quad, const engine::DrawRect& clip, int w, int h) {
    // Rounds outwards so that pixels the quad only partly covers count: x 10.4 with width 5.2
    // reaches from 10 to 16, six pixels.
    SDL_Rect r{static_cast<int>(std::floor(quad.x)), static_cast<int>(std::floor(quad.y)), 0, 0};
    r.w = static_cast<int>(std::ceil(quad.x + quad.w)) - r.x;
    r.h = static_cast<int>(std::ceil(quad.y + quad.h)) - r.y;
    const SDL_Rect screen{0, 0, w, h};
    const SDL_Rect cut{clip.x, clip.y, clip.w, clip.h};
    SDL_Rect out{};
    if (!SDL_IntersectRect(&r, &screen, &out) || !SDL_IntersectRect(&out, &cut, &out))
        return {0, 0, 0, 0};
    return out;
}

// Finds the batch whose half-open index range holds `index`: first 6 with count 6 covers 6 to 11.
// Fill batches are passed over; null when none matches.
const engine::DrawList::Batch* BatchOf(const engine::DrawList& list, std::size_t index) {
    for (const engine::DrawList::Batch& b : list.batches())
        if (!b.fill && index >= static_cast<std::size_t>(b.firstIndex) &&
            index < static_cast<std::size_t>(b.firstIndex + b.indexCount))
            return &b;
    return nullptr;
}

}  // namespace

std::vector<TextBackdrop> DrawReadingTextBackdrops(const engine::DrawList& list,
                                                   const std::vector<SceneDrawer::TextMark>& marks,
                                                   const TextCache& texts, SDL_Renderer* renderer) {
    // If the size cannot be read these stay 0, every rectangle is cut to nothing and no text is
    // recorded.
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<TextBackdrop> out;
    std::vector<std::size_t> stops;
    for (const SceneDrawer::TextMark& m : marks) {
        const engine::DrawList::Batch* batch = BatchOf(list, m.firstIndex);
        const std::vector<std::uint8_t>* coverage =
            m.texture ? texts.CoverageOf(*m.texture) : nullptr;
        // Skipping happens before anything is pushed, which keeps `out` and `stops` in step. The
        // size test also guards the divisions by the quad's width and height below.
        if (!batch || !coverage || m.rect.w <= 0 || m.rect.h <= 0)
            continue;
        const SDL_Rect rect = Covered(m.rect, batch->clip, width, height);
        if (rect.w <= 0 || rect.h <= 0)
            continue;
        TextBackdrop t{m.text, m.color, rect, {}, {}};
        // Each pixel's centre, back into the text's texture (nearest texel).
        const int tw = m.texture->width, th = m.texture->height;
        t.ink.resize(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
        for (int y = 0; y < rect.h; ++y) {
            // With a quad at y 10, 20 high, and a texture 20 high, screen row 12 gives 2.5 / 20 =
            // 0.125 and so texel row 2. The clamp catches edge pixels whose centre lies just
            // outside the quad, which the outward rounding lets in.
            const float v = (static_cast<float>(rect.y + y) + 0.5f - m.rect.y) / m.rect.h;
            const int ty = std::clamp(static_cast<int>(v * static_cast<float>(th)), 0, th - 1);
            for (int x = 0; x < rect.w; ++x) {
                const float u = (static_cast<float>(rect.x + x) + 0.5f - m.rect.x) / m.rect.w;
                const int tx = std::clamp(static_cast<int>(u * static_cast<float>(tw)), 0, tw - 1);
                t.ink[static_cast<std::size_t>(y * rect.w + x)] =
                    (*coverage)[static_cast<std::size_t>(ty * tw + tx)];
            }
        }
        out.push_back(std::move(t));
        stops.push_back(m.firstIndex);
    }
    // The marks come in drawing order, so their places in the indices ascend.
    SubmitWithStops(list, renderer, stops, [&](std::size_t i) {
        // Runs before the text itself is drawn, so the target still holds only what lies beneath
        // it. `out` must not grow or be reordered until the drawing is done.
        TextBackdrop& t = out[i];
        std::vector<std::uint8_t> argb(static_cast<std::size_t>(t.rect.w) *
                                       static_cast<std::size_t>(t.rect.h) * 4);
        // Returning here leaves `behind` empty, the sign by which the entry is removed afterwards.
        if (SDL_RenderReadPixels(renderer, &t.rect, SDL_PIXELFORMAT_ARGB8888, argb.data(),
                                 t.rect.w * 4) != 0)
            return;
        t.behind.reserve(argb.size() / 4 * 3);
        for (std::size_t p = 0; p < argb.size(); p += 4) {
            std::uint32_t pixel = 0;
            // Read as one 32-bit value, because ARGB8888 names the bits of a packed pixel: red is
            // at bit 16 whatever the machine's byte order. Alpha is dropped.
            std::copy_n(argb.data() + p, 4, reinterpret_cast<std::uint8_t*>(&pixel));
            t.behind.push_back(static_cast<std::uint8_t>(pixel >> 16));
            t.behind.push_back(static_cast<std::uint8_t>(pixel >> 8));
            t.behind.push_back(static_cast<std::uint8_t>(pixel));
        }
    });
    // A text whose backdrop could not be read is left out rather than measured on nothing.
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const TextBackdrop& t) { return t.behind.empty(); }),
              out.end());
    return out;
}

std::string TextBackdropsJson(const std::vector<TextBackdrop>& texts, int width, int height,
                              long frame, const std::string& capture) {
    nlohmann::json list = nlohmann::json::array();
    for (const TextBackdrop& t : texts)
        list.push_back({{"text", t.text},
                        {"color", {t.color.r, t.color.g, t.color.b, t.color.a}},
                        {"rect", {t.rect.x, t.rect.y, t.rect.w, t.rect.h}},
                        {"behind", Base64(t.behind)},
                        {"ink", Base64(t.ink)}});
    nlohmann::json record{{"frame", frame},
                          {"width", width},
                          {"height", height},
                          {"capture", capture},
                          {"texts", list}};
    // The indent of -1 keeps the record on one line, and the newline ends it, so records can
    // follow one another in a file. Invalid UTF-8 in a text is replaced; the default handler would
    // throw.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace backend
