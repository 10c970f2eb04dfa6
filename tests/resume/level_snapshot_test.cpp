// The snapshot's text: what is written reads back, and a damaged text is refused.
#include <gtest/gtest.h>

#include "resume/level_snapshot.h"

namespace {

using GameComponents::MapView;
using resume::LevelSnapshot;

TEST(LevelSnapshotTest, WhatIsWrittenReadsBack) {
    // The flags and the tray are uneven, so a reversed order or an inverted flag would show. The
    // outputs below start at values the snapshot does not hold, which proves that Decode wrote
    // them.
    MapView::Position p{{0, 1, 0, 2}, {true, false, false, true}, {2, 1}};
    int level = -1;
    bool revived = false;
    MapView::Position back;
    ASSERT_TRUE(LevelSnapshot::Decode(LevelSnapshot::Encode(12, p, true), level, back, revived));
    EXPECT_EQ(level, 12);
    EXPECT_TRUE(revived);
    EXPECT_EQ(back.icons, p.icons);
    EXPECT_EQ(back.onBoard, p.onBoard);
    EXPECT_EQ(back.tray, p.tray);
}

TEST(LevelSnapshotTest, ADamagedSnapshotIsRefused) {
    // In turn: no text, an object cut short, an array, a missing revived, a board flag that is no
    // digit, a level given as text, and icons given as an object.
    for (const char* text : {
             "",
             "{\"level\":1",
             "[1,2,3]",
             R"({"level":1,"icons":[0],"onBoard":"1","tray":[]})",
             R"({"level":1,"icons":[0],"onBoard":"x","tray":[],"revived":false})",
             R"({"level":"one","icons":[0],"onBoard":"1","tray":[],"revived":false})",
             R"({"level":1,"icons":{"a":0},"onBoard":"1","tray":[],"revived":false})",
         }) {
        int level = 0;
        bool revived = false;
        MapView::Position p;
        EXPECT_FALSE(LevelSnapshot::Decode(text, level, p, revived)) << text;
    }
}

}  // namespace
