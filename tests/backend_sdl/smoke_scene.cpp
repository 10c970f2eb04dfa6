/*
 * Writes a small picture and a sound to disk, then fills a world with objects that refer to them
 * by path. WriteAssets and Build have to be given the same folder, since Build only stores the
 * file names and never checks that the files are there. Build hands back pointers to the parts
 * worth inspecting, and the recorder among them gathers input as frames run. Tiles share one
 * material and differ only through their property blocks.
 */
#include "smoke_scene.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/entity.h"

namespace smoke {

// Adds to the totals each frame and never clears them. A press and a release seen in one frame are
// both kept, press first, with the same position and frame number.
void InputRecorder::Update() {
    const engine::Input& in = world().input;
    if (in.GetMouseButtonDown(0))
        changes.push_back({true, in.mousePosition, world().time.frameCount});
    if (in.GetMouseButtonUp(0))
        changes.push_back({false, in.mousePosition, world().time.frameCount});
    // Deltas are summed, so scrolling up and then down by the same amount ends at zero.
    wheel = wheel + in.mouseScrollDelta;
    if (in.GetKeyDown(engine::KeyCode::Escape))
        ++escapes;
    if (in.GetKeyDown(engine::KeyCode::Z, {true, false}))
        ++ctrlZ;
    if (in.GetKeyDown(engine::KeyCode::Return, {false, true}))
        ++altReturn;
}

namespace {

// Paints two 256-pixel cells side by side; whatever lies outside the two shapes keeps alpha 0.
bool WriteAtlas(const std::string& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 512, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        return false;
    auto* px = static_cast<std::uint32_t*>(s->pixels);
    // Pitch is in bytes and may include padding at the end of a row, so rows are stepped by this
    // and not by 512.
    const int stride = s->pitch / 4;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) {
            std::uint32_t c = 0x00000000;
            if (x < 256) {
                // 127.5 is the middle of pixels 0 to 255, which keeps the circle symmetric: on the
                // middle rows it covers x 28 to 227.
                float dx = static_cast<float>(x) - 127.5f, dy = static_cast<float>(y) - 127.5f;
                if (std::sqrt(dx * dx + dy * dy) < 100)
                    c = 0xFFE02020;
            } else if (x >= 256 + 48 && x < 512 - 48 && y >= 48 && y < 208) {
                // A margin of 48 on each side leaves a square of 160 x 160, from x 304 to 463 and
                // y 48 to 207.
                c = 0xFF2040E0;
            }
            px[y * stride + x] = c;
        }
    }
    // IMG_SavePNG returns 0 on success. The result is kept so that the surface is freed on failure
    // too.
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool WriteWav(const std::string& path) {
    // 0.1 s of a quiet 440 Hz tone, 16-bit mono.
    const int rate = 22050, samples = rate / 10;
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the bytes in host order, which fits the little-endian WAV fields on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. With 2205 samples the value is 36 + 4410 = 4446.
    u32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of 2 bytes a sample gives 44100. It must change along with the
    // channel count or sample width.
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(samples * 2);
    // 2205 samples hold 44 whole waves. Going through the signed type first matters, because
    // converting a negative double straight to an unsigned type is undefined.
    for (int i = 0; i < samples; ++i)
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(2000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
    // A failed open leaves the stream failed through all later writes, so one check here covers
    // it.
    return static_cast<bool>(f);
}

engine::MeshRenderer* AddTile(engine::World& world, engine::Material* material, engine::Vec3 at,
                              int icon, engine::Color tint) {
    engine::Entity* e = world.CreateEntity("Tile");
    e->transform().SetLocalPosition(at);
    auto* r = e->AddComponent<engine::MeshRenderer>();
    r->SetSharedMaterial(material);
    engine::MaterialPropertyBlock block;
    // The vector holds the lower corner and then the upper corner in texture fractions: icon 0
    // takes the left half, any other number the right half.
    block.SetVector("_MinMax",
                    icon == 0 ? engine::Vec4{0, 0, 0.5f, 1} : engine::Vec4{0.5f, 0, 1, 1});
    block.SetInt("_DefaultIconSize", 256);
    block.SetFloat("_DownScaleFactor", 0.375f);
    block.SetFloat("_Brightness", 1);
    block.SetColor("_Color", tint);
    r->SetPropertyBlock(block);
    return r;
}

engine::RectTransform* AddRect(engine::World& world, const char* name, engine::Entity* parent) {
    engine::Entity* e = world.CreateEntity(name, parent);
    return e->AddComponent<engine::RectTransform>();
}

}  // namespace

// Stops at the first failure, so no sound is written without the atlas. Neither writer creates the
// folder; it must exist.
bool WriteAssets(const std::string& folder) {
    return WriteAtlas(folder + "/atlas.png") && WriteWav(folder + "/click.wav");
}

Scene Build(engine::World& world, const std::string& folder) {
    Scene s;
    auto* atlas = world.CreateAsset<engine::Texture>("atlas");
    atlas->path = folder + "/atlas.png";
    // The size is set by hand and has to match what WriteAtlas paints.
    atlas->width = 512;
    atlas->height = 256;
    auto* material = world.CreateAsset<engine::Material>("tile");
    material->shader = "Tile";
    engine::MaterialPropertyBlock properties;
    properties.SetTexture("_MainTex", atlas);
    material->SetProperties(properties);

    engine::Entity* cam = world.CreateEntity("Camera");
    cam->transform().SetLocalPosition({0, 0, -10});
    s.camera = cam->AddComponent<engine::Camera>();
    s.camera->SetOrthographicSize(5);
    s.camera->SetBackgroundColor({0.05f, 0.05f, 0.08f, 1});

    engine::Entity* bg = world.CreateEntity("Background");
    bg->transform().SetLocalPosition({0, 0, 5});
    auto* bgSprite = bg->AddComponent<engine::SpriteRenderer>();
    bgSprite->SetSize({6, 10});
    bgSprite->SetColor(kBackground);
    s.background = bgSprite;

    // The tile behind is farther (larger z) and must show under the green one.
    AddTile(world, material, {0.5f, 2.5f, 1}, 0, engine::Color::White());
    s.white = AddTile(world, material, {-1.5f, 2, 0}, 0, engine::Color::White());
    s.green = AddTile(world, material, {0, 2, 0}, 1, kGreenTint);
    s.grey = AddTile(world, material, {1.5f, 2, 0}, 0, kGreyTint);
    // Gives x of -1, 0 and 1 with icons 0, 1 and 0: circle, square, circle.
    for (int i = 0; i < 3; ++i)
        AddTile(world, material, {-1.0f + static_cast<float>(i), 0.6f, 0}, i % 2,
                engine::Color::White());

    auto* iconSprite = world.CreateAsset<engine::Sprite>("square");
    iconSprite->texture = atlas;
    // Pixel rectangle of the right-hand cell, the one with the square.
    iconSprite->rect = {256, 0, 256, 256};
    engine::Entity* se = world.CreateEntity("Sprite");
    se->transform().SetLocalPosition({-1.5f, -1, 0});
    se->transform().SetLocalRotation(20);
    auto* sr = se->AddComponent<engine::SpriteRenderer>();
    sr->SetSprite(iconSprite);
    s.icon = sr;

    engine::Entity* pe = world.CreateEntity("Particles");
    pe->transform().SetLocalPosition({1.5f, -1, 0});
    s.particles = pe->AddComponent<engine::ParticleSystem>();
    s.particles->startColor = {1, 0.9f, 0.2f, 1};
    s.particles->emissionRate = 60;
    s.particles->Play();

    auto* clip = world.CreateAsset<engine::AudioClip>("click");
    clip->path = folder + "/click.wav";
    // Matches the file: 2205 samples at 22050 a second.
    clip->length = 0.1f;
    s.sound = pe->AddComponent<engine::AudioSource>();
    s.sound->clip = clip;

    // Interface under an inactive root, so it wakes configured.
    engine::Entity* ui = world.CreateEntity("Canvas");
    ui->SetActive(false);
    ui->AddComponent<engine::Canvas>();
    engine::RectTransform* bar = AddRect(world, "Bar", ui);
    // Both anchors lie on the top edge, one at each end, so the zero width in sizeDelta means the
    // full width of the parent and 200 is the height.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};
    bar->sizeDelta = {0, 200};
    s.bar = bar->entity()->AddComponent<engine::Image>();
    s.bar->SetColor(kBar);
    engine::RectTransform* title = AddRect(world, "Title", bar->entity());
    title->Stretch();
    s.title = title->entity()->AddComponent<engine::Text>();
    s.title->SetText("Level 12");
    s.title->SetFontSize(96);
    s.title->SetBold(true);
    engine::RectTransform* progress = AddRect(world, "Progress", ui);
    progress->anchorMin = {0, 0};
    progress->anchorMax = {1, 0};
    progress->pivot = {0.5f, 0};
    progress->sizeDelta = {0, 100};
    s.progress = progress->entity()->AddComponent<engine::Image>();
    s.progress->SetColor(kProgress);
    s.progress->SetFillAmount(0.5f);
    // A window 400 x 200 whose child is twice as wide: only the window's part shows.
    engine::RectTransform* window = AddRect(world, "Window", ui);
    window->sizeDelta = {400, 200};
    window->anchoredPosition = {0, -700};
    window->entity()->AddComponent<engine::RectMask>();
    engine::RectTransform* wide = AddRect(world, "Wide", window->entity());
    wide->sizeDelta = {800, 100};
    s.masked = wide->entity()->AddComponent<engine::Image>();
    s.masked->SetColor(kMasked);
    // Has to stay after the last interface part is set up, or that part would wake half
    // configured.
    ui->SetActive(true);

    s.recorder = world.CreateEntity("Recorder")->AddComponent<InputRecorder>();
    return s;
}

}  // namespace smoke
