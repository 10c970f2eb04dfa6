/*
 * Drops a burst of coloured pieces over the entity's rectangle. Play fills a pool of child
 * entities, scatters them above the top edge and sets `time_` to 0; Update then moves them until
 * `seconds` have passed. Stop hides them but keeps them for the next Play, and a negative `time_`
 * marks the idle state.
 */
#include "screens/confetti.h"

#include <cmath>
#include <numbers>
#include <random>

#include "core/random.h"
#include "engine/entity.h"
#include "engine/world.h"

namespace Packs {

namespace {
float Uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(core::Random::Generator(core::Random::Stream::Effects));
}
}  // namespace

void Confetti::Play() {
    auto* area = entity()->GetComponent<engine::RectTransform>();
    if (!area || colours.empty())
        return;
    const engine::Vec2 size = area->size();
    // Creates only the missing pieces, so a replay reuses those already there.
    while (static_cast<int>(pieces_.size()) < pieces) {
        engine::Entity* e = world().CreateEntity("Piece", entity());
        auto* rt = e->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        auto* image = e->AddComponent<engine::Image>();
        image->raycastTarget = false;
        engine::Shape imageShape = image->shape();
        imageShape.cornerRadius = 4;
        image->SetShape(imageShape);
        pieces_.push_back({rt});
    }
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        // Starts vary in height so the pieces arrive spread out: in an area 1000 high, y lies
        // between 1020 and 1600.
        p.position = {Uniform(0, size.x), size.y + Uniform(20, size.y * 0.6f)};
        p.velocity = {Uniform(-160, 160), Uniform(-520, -260)};
        p.width = Uniform(18, 30);
        p.turn = Uniform(1.2f, 3.0f);
        p.phase = Uniform(0, 1);
        p.rect->sizeDelta = {p.width, p.width * 0.6f};
        p.rect->anchoredPosition = p.position;
        auto* image = p.rect->entity()->GetComponent<engine::Image>();
        image->SetColor(colours[i % colours.size()]);
        p.rect->entity()->SetActive(true);
    }
    time_ = 0;
}

void Confetti::Update() {
    if (time_ < 0)
        return;
    // Unscaled time keeps the fall independent of the game's time scale.
    const float dt = world().time.unscaledDeltaTime;
    time_ += dt;
    if (time_ >= seconds) {
        Stop();
        return;
    }
    // Opaque until the last half second, then linear: 0.25 s before the end gives 0.5.
    const float fade = std::min(1.0f, (seconds - time_) / 0.5f);
    for (Piece& p : pieces_) {
        // Gravity with a terminal speed: a piece starting at -320 reaches the -620 cap after one
        // second.
        p.velocity.y = std::max(p.velocity.y - 300 * dt, -620.0f);
        p.velocity.x *= 1 - 0.6f * dt;
        p.position = p.position + p.velocity * dt;
        p.phase += p.turn * dt;
        // Turning over: the piece narrows to an edge and widens again.
        const float face = std::fabs(std::cos(p.phase * 2 * std::numbers::pi_v<float>));
        p.rect->sizeDelta = {p.width * (0.25f + 0.75f * face), p.width * 0.6f};
        // The sway is added only to the drawn position; stored in `p.position` it would accumulate
        // from frame to frame.
        p.rect->anchoredPosition = {p.position.x + 14 * std::sin(p.phase * 3), p.position.y};
        p.rect->entity()->GetComponent<engine::Image>()->SetAlpha(fade);
    }
}

void Confetti::OnDisable() {
    Stop();
}

void Confetti::Stop() {
    time_ = -1;
    for (Piece& p : pieces_)
        p.rect->entity()->SetActive(false);
}

}  // namespace Packs
