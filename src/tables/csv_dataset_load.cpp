/*
 * Loads one directory's tables into the live record: first the manifest, then nine data tables in
 * a fixed order, stopping at the first that fails. Rows stored before a failure stay in the
 * record. The font metrics are rebuilt once every table has passed, and the current room, noun and
 * verb are then taken from three variables.
 */
#include "tables/csv_dataset_load.h"

#include "core/game_state.h"
#include "core/startup_log.h"
#include "tables/csv_table_load.h"
#include "ui/font_metrics.h"

std::string csvDirectory;

void buildLiveFont() {
    // The size is passed explicitly because a blank glyph row is a zero byte, which would end a C
    // string.
    const std::string glyphs(reinterpret_cast<const char*>(liveGame.glyphBits), GlyphBitsSize);
    buildFontMetrics(liveFont, glyphs, true);
}

bool loadCsvDataset(const std::string& directory) {
    csvDirectory = directory;
    // The manifest is only validated; its own log line is the whole report.
    if (loadCsvTable(directory + "/PATH.CSV", "PATH") < 0) return false;
    static const CsvTableKind order[] = {CsvSymb, CsvFont, CsvHelp, CsvText, CsvFlag,
                                         CsvRoom, CsvVerb, CsvNoun, CsvItem};
    for (const CsvTableKind kind : order) {
        const std::string name = csvTableKindName(kind);
        const std::string file = directory + "/" + name + ".CSV";
        if (loadCsvTable(file, name) < 0) {
            appendStartupLog("DATA initialization failed: " + file);
            return false;
        }
    }
    if (!liveGame.glyphLoaded[32] || !liveGame.glyphLoaded[65] || liveGame.help[26].empty()) {
        appendStartupLog("DATA initialization failed: essential glyph/help missing");
        return false;
    }
    buildLiveFont();
    appendStartupLog("CSV dataset ready: 10 tables validated");
    liveGame.curRoom = getVariable("CHARJUMP");
    liveGame.curNoun = getVariable("NOUNJUMP");
    liveGame.curVerb = getVariable("VERBJUMP");
    return true;
}
