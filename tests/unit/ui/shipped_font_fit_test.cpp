// The fixed labels of the interface, measured in the shipped font: every button
// label is drawn whole with room to spare, and every context-menu label stays
// clear of its shortcut. The boxes are read back from what the drawing code
// queues, so a changed layout or a changed font is caught alike.
#include "ui/save_load_panel_draw.h"
#include "saves/save_slots.h"
#include "tables/csv_dataset_load.h"
#include "tables/csv_table_load.h"
#include "ui/frame_composition.h"
#include "ui/text_drawing.h"
#include "ui/widgets.h"
#include "ui_test_support.h"

#include <filesystem>
#include <unistd.h>

namespace {

using uitest::Rect;
using uitest::textRects;
using uitest::textRectsIn;

// Pixels a button label must leave free beyond the margin at which it is cut,
// so that a label does not fit only by a hair.
constexpr int32_t ButtonSpare = 8;
// A menu label and its shortcut keep at least a word gap between their ink.
constexpr int32_t MenuLabelGap = 16;

class ShippedFontFit : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        std::memset(liveGame.glyphBits, 0, sizeof liveGame.glyphBits);
        std::memset(liveGame.glyphLoaded, 0, sizeof liveGame.glyphLoaded);
        ASSERT_EQ(loadCsvTable(QUORVEX_SOURCE_DIR "/data/csv/FONT.CSV", "FONT"), 256);
        buildLiveFont();
        folder = testing::TempDir() + "font_fit_" + std::to_string(getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        localSaveDirectory = folder;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        localSaveDirectory.clear();
        UiTest::TearDown();
    }

    // Every queued button: its border of ENTRY_HEIGHT directly followed by its fill.
    static std::vector<Rect> buttonsIn(const std::vector<Rect>& rects) {
        const int32_t h = styleMetric(MetricEntryHeight);
        std::vector<Rect> buttons;
        for (size_t i = 0; i + 1 < rects.size(); ++i) {
            const Rect& b = rects[i];
            if (b.color == styleColor(ColorButtonBorder) && b.h == h &&
                rects[i + 1] == Rect{b.x + 1, b.y + 1, b.w - 2, h - 2, styleColor(ColorButton)})
                buttons.push_back(b);
        }
        return buttons;
    }

    // The buttons in the queued list carry the labels, in order, each drawn whole.
    static void expectWholeLabels(const std::vector<Rect>& rects,
                                  const std::vector<std::string>& labels) {
        const std::vector<Rect> buttons = buttonsIn(rects);
        ASSERT_EQ(buttons.size(), labels.size());
        const uint32_t fg = styleColor(ColorForeground);
        for (size_t i = 0; i < labels.size(); ++i) {
            const Rect& b = buttons[i];
            const int32_t width = measureTextWidth2x(labels[i]);
            // A label wider than the button less 8 pixels loses letters.
            EXPECT_LE(width + ButtonSpare, b.w - 8)
                << labels[i] << " measures " << width << " in a button of " << b.w;
            EXPECT_EQ(textRectsIn(rects, fg, b.x, b.y, b.x + b.w, b.y + b.h),
                      textRects(b.x + (b.w - width) / 2, b.y + 14, labels[i], fg))
                << labels[i];
        }
    }

    std::string folder;
};

TEST_F(ShippedFontFit, GameScreenButtonLabelsAreWhole) {
    liveGame.activeScreen = ScreenGame;
    graphics.commandCount = 0;
    composeGameFrame(0.75);
    expectWholeLabels(uitest::queuedRects(), {"Send", "Save Slots"});
}

TEST_F(ShippedFontFit, PanelButtonLabelsAndTextsFit) {
    liveGame.activeScreen = ScreenSaveLoadPanel;
    liveGame.returnScreen = ScreenGame;
    liveGame.statusLine = "Saved slot autosave_slot.";
    graphics.commandCount = 0;
    drawSaveLoadPanelAt(0.75);
    const std::vector<Rect> rects = uitest::queuedRects();
    expectWholeLabels(rects, {"Save", "Load", "Delete", "Reset", "Close"});

    // Every text of the panel stays inside its inner box.
    const int32_t x = savePanelLeft(), w = styleMetric(MetricPanelWidth);
    for (const Rect& r : rects) {
        if (r.w != 2 || r.h != 2) continue;
        EXPECT_GE(r.x, x + 2);
        EXPECT_LE(r.x + r.w, x + w - 2);
    }
}

TEST_F(ShippedFontFit, MenuLabelsStayClearOfTheirShortcuts) {
    const struct {
        const char* label;
        const char* shortcut;
    } entries[] = {{"Select All", "Ctrl+A"}, {"Copy", "Ctrl+C"}, {"Paste", "Ctrl+V"}};
    liveGame.menuOpen = 1;
    liveGame.menuKind = MenuInput;
    liveGame.menuX = 100;
    liveGame.menuY = 200;
    liveGame.inputAnchor = 0;
    liveGame.inputEnd = 3; // Copy enabled, so every entry is drawn in FOREGROUND
    graphics.commandCount = 0;
    drawContextMenu();
    const std::vector<Rect> rects = uitest::queuedRects();
    const Rect& inner = rects.at(2); // after the shadow and the border
    ASSERT_EQ(inner.color, styleColor(ColorPanel));
    const uint32_t fg = styleColor(ColorForeground);

    for (int i = 0; i < 3; ++i) {
        const int32_t top = 200 + 32 * i, bottom = top + 32;
        const std::vector<Rect> row = textRectsIn(rects, fg, 0, top, WindowWidth, bottom);
        const size_t labelInk = static_cast<size_t>(uitest::litPixels(entries[i].label));
        const size_t shortcutInk = static_cast<size_t>(uitest::litPixels(entries[i].shortcut));
        ASSERT_EQ(row.size(), labelInk + shortcutInk) << entries[i].label;
        // The label is queued first, then the shortcut.
        int32_t labelRight = INT32_MIN, shortcutLeft = INT32_MAX, shortcutRight = INT32_MIN;
        int32_t labelLeft = INT32_MAX;
        for (size_t k = 0; k < row.size(); ++k) {
            if (k < labelInk) {
                labelLeft = std::min(labelLeft, row[k].x);
                labelRight = std::max(labelRight, row[k].x + 2);
            } else {
                shortcutLeft = std::min(shortcutLeft, row[k].x);
                shortcutRight = std::max(shortcutRight, row[k].x + 2);
            }
        }
        EXPECT_GE(shortcutLeft - labelRight, MenuLabelGap)
            << entries[i].label << " ends at " << labelRight << ", " << entries[i].shortcut
            << " starts at " << shortcutLeft;
        EXPECT_GE(labelLeft, inner.x);
        EXPECT_LE(shortcutRight, inner.x + inner.w);
    }
}

} // namespace
