/*
 * Overlays a JSON sheet on the style's current values and turns the result into shapes for panels,
 * buttons and badges. In Load, a number that is absent or of another type leaves its member as it
 * was. The shape methods read the members on each call, so Load has to run before the shapes are
 * built for the sheet to show in them.
 */
#include "screens/style.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "core/json_read.h"

namespace Packs {

namespace {

// "#rrggbb" or "#rrggbbaa".
bool ParseColour(const std::string& s, engine::Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return false;
    float v[4] = {0, 0, 0, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int n = 0;
        for (std::size_t j = i; j < i + 2; ++j) {
            char c = s[j];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0)
                return false;
            n = n * 16 + d;
        }
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, stored as about 0.502. Without a
        // fourth pair alpha stays 1.
        v[k] = static_cast<float>(n) / 255.0f;
    }
    // Written only after every digit has parsed, so a bad colour leaves the previous one whole.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

template <class T>
void ReadNumber(const nlohmann::json& section, const char* key, T& out) {
    // The contains test must precede the lookup, since indexing a const json object with a missing
    // key is undefined. A fraction read into an int member loses its decimals: 48.9 becomes 48.
    if (section.is_object() && section.contains(key) && section[key].is_number())
        out = section[key].get<T>();
}

}  // namespace

bool Style::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream contents;
    contents << in.rdbuf();
    nlohmann::json root = core::json_read::Parse(contents.str());
    if (root.is_discarded() || !root.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // A named object, so that the references returned by section stay valid until Load ends.
    const nlohmann::json empty = nlohmann::json::object();
    auto section = [&](const char* name) -> const nlohmann::json& {
        auto it = root.find(name);
        return it != root.end() && it->is_object() ? *it : empty;
    };
    const nlohmann::json& colours = section("palette");
    struct Named {
        const char* key;
        engine::Color* colour;
    };
    const Named named[] = {
        {"background", &background}, {"band", &band},         {"rankArea", &rankArea},
        {"panel", &panel},           {"inset", &inset},       {"shade", &shade},
        {"text", &this->text},       {"darkText", &darkText}, {"mutedText", &mutedText},
        {"accent", &accent},         {"primary", &primary},   {"secondary", &secondary},
        {"confirm", &confirm},       {"danger", &danger},     {"disabled", &disabled},
        {"shelf", &shelf},           {"slot", &slot},         {"switchOff", &switchOff},
    };
    for (const Named& n : named) {
        std::string value = core::json_read::Text(colours, n.key);
        // A bad colour does not stop the load: the rest is still applied, and error keeps only the
        // last one found.
        if (!value.empty() && !ParseColour(value, *n.colour))
            error = "palette." + std::string(n.key) + " is not a colour: " + value;
    }
    ReadNumber(colours, "backgroundShade", backgroundShade);
    const nlohmann::json& radius = section("radius");
    ReadNumber(radius, "panel", panelRadius);
    ReadNumber(radius, "button", buttonRadius);
    ReadNumber(radius, "badge", badgeRadius);
    ReadNumber(radius, "tray", trayRadius);
    ReadNumber(radius, "slot", slotRadius);
    const nlohmann::json& shadow = section("shadow");
    ReadNumber(shadow, "blur", shadowBlur);
    ReadNumber(shadow, "offset", shadowOffset);
    ReadNumber(shadow, "alpha", shadowAlpha);
    ReadNumber(shadow, "buttonLip", buttonLip);
    const nlohmann::json& spacing = section("spacing");
    ReadNumber(spacing, "gap", gap);
    ReadNumber(spacing, "padding", padding);
    const nlohmann::json& type = section("type");
    ReadNumber(type, "title", titleSize);
    ReadNumber(type, "heading", headingSize);
    ReadNumber(type, "body", bodySize);
    ReadNumber(type, "button", buttonSize);
    ReadNumber(type, "small", smallSize);
    ReadNumber(type, "badge", badgeSize);
    // error is not cleared here, so it must come in empty for a successful load to return true.
    return error.empty();
}

engine::Shape Style::Rounded(float radius) const {
    engine::Shape s;
    s.cornerRadius = radius;
    return s;
}

engine::Shape Style::PanelShape() const {
    engine::Shape s = Rounded(panelRadius);
    s.shade = 0.06f;
    s.shadowBlur = shadowBlur;
    s.shadowOffset = {0, -shadowOffset};
    s.shadowAlpha = shadowAlpha;
    return s;
}

engine::Shape Style::ButtonShape() const {
    engine::Shape s = Rounded(buttonRadius);
    s.shade = 0.18f;
    s.lip = buttonLip;
    // The panel's shadow scaled down: with the defaults, blur 44 becomes about 14.7, offset 16
    // about 5.3 and alpha 0.40 becomes 0.24.
    s.shadowBlur = shadowBlur / 3;
    s.shadowOffset = {0, -shadowOffset / 3};
    s.shadowAlpha = shadowAlpha * 0.6f;
    return s;
}

engine::Shape Style::BadgeShape() const {
    engine::Shape s = Rounded(badgeRadius);
    s.shade = 0.15f;
    // Fixed numbers: the sheet's shadow section does not reach badges, only their radius does.
    s.shadowBlur = 10;
    s.shadowOffset = {0, -4};
    s.shadowAlpha = 0.35f;
    return s;
}

}  // namespace Packs
