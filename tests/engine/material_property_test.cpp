/*
 * Pins how a property block keeps values under ids made from names. Values go in through the typed
 * setters and come back through the typed getters, which return the caller's fallback when the
 * stored kind does not fit, or through values(), which lists the entries. No world or backend is
 * needed, since each test builds its own blocks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render.h"

namespace {

using engine::Color;
using engine::MaterialPropertyBlock;
using engine::PropertyId;
using engine::Vec4;

TEST(PropertyIdTest, OneIdPerNameWhateverItIsWrittenAs) {
    // Joined at run time, so the text lies at another address than the literal: an id taken from
    // the pointer would fail here.
    const std::string built = std::string("_Co") + "lor";
    EXPECT_EQ(PropertyId("_Color"), PropertyId(built));
    // The view covers six characters with no terminator after them; an id that read on would take
    // in the last underscore.
    EXPECT_EQ(PropertyId("_Color"), PropertyId(std::string_view("_Color_").substr(0, 6)));
    EXPECT_NE(PropertyId("_Color"), PropertyId("_color"));
    EXPECT_EQ(PropertyId("_A fresh name").name(), "_A fresh name");
}

// Each getter against each kind of value under the name, and against no value at all.
TEST(MaterialPropertyBlockTest, GettersReadTheirKindOrFallBack) {
    engine::Texture texture;
    MaterialPropertyBlock block;
    block.SetFloat("f", 0.25f);
    block.SetInt("i", 7);
    block.SetVector("v", {1, 2, 3, 4});
    block.SetColor("c", {0.5f, 0.5f, 0.5f, 1});
    block.SetTexture("t", &texture);

    struct Case {
        const char* name;
        float asFloat;
        int asInt;
        Vec4 asVector;
        Color asColor;
        const engine::Texture* asTexture;
    } cases[] = {
        {"f", 0.25f, -1, {9, 9, 9, 9}, Color::Clear(), nullptr},
        {"i", 7.0f, 7, {9, 9, 9, 9}, Color::Clear(), nullptr},  // an int reads as a float too
        {"v", -1.0f, -1, {1, 2, 3, 4}, Color::Clear(), nullptr},
        {"c", -1.0f, -1, {9, 9, 9, 9}, {0.5f, 0.5f, 0.5f, 1}, nullptr},
        {"t", -1.0f, -1, {9, 9, 9, 9}, Color::Clear(), &texture},
        {"missing", -1.0f, -1, {9, 9, 9, 9}, Color::Clear(), nullptr},
    };
    for (const Case& c : cases) {
        // The fallbacks differ from what is stored, so a fallback cannot pass for a read. Rows "v"
        // and "c" show that four floats set as a vector do not read as a color, nor the reverse.
        EXPECT_EQ(block.GetFloat(c.name, -1), c.asFloat) << c.name;
        EXPECT_EQ(block.GetInt(c.name, -1), c.asInt) << c.name;
        EXPECT_EQ(block.GetVector(c.name, {9, 9, 9, 9}), c.asVector) << c.name;
        EXPECT_EQ(block.GetColor(c.name, Color::Clear()), c.asColor) << c.name;
        EXPECT_EQ(block.GetTexture(c.name), c.asTexture) << c.name;
        EXPECT_EQ(block.Has(c.name), std::string(c.name) != "missing") << c.name;
    }
}

// A fade sets the same name every frame: one value stays, the last one, of the last kind.
TEST(MaterialPropertyBlockTest, SettingANameAgainReplacesItsValue) {
    MaterialPropertyBlock block;
    for (int frame = 0; frame < 5; ++frame)
        block.SetColor("_Color", {0.1f * static_cast<float>(frame), 0, 0, 1});
    block.SetFloat("_Brightness", 1.5f);
    block.SetFloat("_Brightness", 0.5f);
    EXPECT_EQ(block.values().size(), 2u);
    // The last frame is 4, and 0.1f * 4 equals 0.4f exactly because a factor of four changes the
    // exponent alone.
    EXPECT_EQ(block.GetColor("_Color").r, 0.4f);
    EXPECT_EQ(block.GetFloat("_Brightness"), 0.5f);

    // Storing another kind reuses the name's entry: the count stays at 2 instead of going to 3.
    block.SetInt("_Brightness", 3);
    EXPECT_EQ(block.GetInt("_Brightness"), 3);
    EXPECT_EQ(block.values().size(), 2u);

    block.Clear();
    EXPECT_TRUE(block.Empty());
    EXPECT_FALSE(block.Has("_Color"));
}

// What a block holds lists the same whatever order it was set in, so two equal blocks hash
// alike.
TEST(MaterialPropertyBlockTest, ValuesListTheSameWhateverTheOrderTheyWereSetIn) {
    const std::vector<const char*> names = {"_MinMax", "_Color", "_Brightness", "_MainTex", "_Z"};
    MaterialPropertyBlock forward, backward;
    for (std::size_t i = 0; i < names.size(); ++i) {
        forward.SetFloat(names[i], static_cast<float>(i));
        // Both blocks give a name the same number: backward starts with "_Z" at 4, which forward
        // sets last.
        backward.SetFloat(names[names.size() - 1 - i], static_cast<float>(names.size() - 1 - i));
    }
    ASSERT_EQ(forward.values().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(forward.values()[i].id, backward.values()[i].id);
        EXPECT_EQ(forward.values()[i].value, backward.values()[i].value);
    }
}

}  // namespace
