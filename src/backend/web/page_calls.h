/*
 * Declares, with C linkage so that their names stay unmangled, the functions by which the backend
 * hands drawing, text, sound and saved data to the page.
 */
#pragma once
// The page's functions (page_library.js) that the backend calls.
#include <cstdint>

extern "C" {
int tt_gl_init();
void tt_canvas_fit(void* out);
int tt_gl_texture_rgba(const unsigned char* pixels, int width, int height);
void tt_gl_texture_free(int id);
int tt_text_texture(const char* text, int pixelSize, int bold, int wrap, int align, int* out);
void tt_gl_begin(int width, int height);
// Sent before the batches of a frame: the `firstIndex` of tt_gl_triangles counts into the indices
// given here.
void tt_gl_vertices(const void* vertices, int vertexBytes, const int* indices, int indexCount);
void tt_gl_clip(int x, int y, int w, int h);
// Takes no alpha, so it suits opaque fills.
void tt_gl_fill(float x, float y, float w, float h, int r, int g, int b);
void tt_gl_triangles(int texture, int firstIndex, int indexCount);
void tt_first_frame();
void tt_fonts_load(void (*done)());
int tt_audio_available();
void tt_audio_play(const char* path, float volume, int loop, int player);
void tt_audio_one_shot(const char* path, float volume, float scale, int player);
void tt_audio_stop(int player);
void tt_audio_volume(int player, float volume);
void tt_persist_mount(const char* folder, void (*done)(int ok));
void tt_persist_now();
}
