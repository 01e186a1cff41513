/*
 * Writes small CSV tables into a scratch directory, loads them by kind and compares three results:
 * the returned row count, the log lines and the values stored in liveGame. The parameterised cases
 * cover which content is accepted and what one load logs; the fixture tests cover where each
 * column ends up. The base fixture blanks liveGame and starts an empty log for each test, but
 * several loads inside one test share both, so later loads there store over earlier ones. The last
 * test loads the font in the source tree instead of a written file.
 */
#include "tables/csv_table_load.h"

#include <gtest/gtest.h>

#include "table_test_support.h"
#include "unit/core/test_files.h"

namespace {
using tabletest::TableTest;

// n data rows "first+i,value" after a header, each line ended by LF.
std::string rows(int first, int n, const std::string& value) {
    std::string text;
    for (int i = 0; i < n; ++i)
        text += std::to_string(first + i) + "," + value + "\n";
    return text;
}

// The header asks for 25 rows whatever the body holds, so a body of 24 or 26 rows fails by its
// count alone.
std::string flagTable(const std::string& body, const std::string& tail = "EOF\n") {
    return "1,25\n" + body + tail;
}

struct TableCase {
    const char* name;
    const char* kind;
    std::string content;
    // The number of rows when the table is accepted, otherwise -1.
    int result;
    // The log line after "CSV ERROR kind=<kind> file=<file> " or "CSV OK <kind>: ".
    std::string logTail;
};

// The log tails show where a load stopped. rows counts the rows accepted so far, header=1 means a
// header line was met even if it was refused, and eof=1 means the marker line was reached.
// NegativeFlag accepts rows 1 and 2, stops at "3,-1" and so logs rows=2 and eof=0. OneRowTooMany
// reads on to the marker and logs rows=26 and eof=1. The expected figure belongs to the kind and
// not to the header: "1,many" still logs 25.
std::vector<TableCase> tableCases() {
    // One row short of a full FLAG table, so a single added line brings it to 25 and that line
    // alone decides the result. In TabOnlyLine the load stops at the tab after 24 rows: a line of
    // spaces is skipped as blank, a line with a tab is not.
    const std::string good24 = rows(1, 24, "0");
    return {
        {"Empty", "TEXT", "", -1, "rows=0 expected=315 header=0 eof=0"},
        {"OnlyBlankLines", "TEXT", "\n   \r\n\n", -1, "rows=0 expected=315 header=0 eof=0"},
        {"MarkerFirst", "TEXT", "\n  EOF\nrubbish", -1, "rows=0 expected=315 header=0 eof=1"},
        {"HeaderThreeFields", "FLAG", "1,25,x\n" + good24 + "EOF\n", -1,
         "rows=0 expected=25 header=1 eof=0"},
        {"HeaderZeroOne", "FLAG", flagTable(good24).replace(0, 1, "01"), -1,
         "rows=0 expected=25 header=1 eof=0"},
        {"HeaderCountNotDigits", "FLAG", "1,many\n" + rows(1, 25, "0") + "EOF\n", -1,
         "rows=0 expected=25 header=1 eof=0"},
        {"FontHeaderZero", "FONT", "0,256\n" + rows(10, 1, "0000000000000000") + "EOF\n", -1,
         "rows=0 expected=256 header=1 eof=0"},
        {"RoomHeaderOne", "ROOM", "1,49\nEOF\n", -1, "rows=0 expected=49 header=1 eof=0"},
        {"ByteOrderMarkKeptInHeader", "FLAG", "\xEF\xBB\xBF" + flagTable(rows(1, 25, "0")), -1,
         "rows=0 expected=25 header=1 eof=0"},
        {"Exact", "FLAG", flagTable(rows(1, 25, "7")), 25, "25 rows"},
        {"BlanksAndCrLf", "FLAG", "  1 , 25  \r\n\r\n" + rows(1, 25, " 7 ") + "\r\nEOF\r\n", 25,
         "25 rows"},
        {"NoMarkerAfterExactRows", "FLAG", flagTable(rows(1, 25, "0"), ""), -1,
         "rows=25 expected=25 header=1 eof=0"},
        {"OneRowTooMany", "FLAG", flagTable(rows(1, 26, "0")), -1,
         "rows=26 expected=25 header=1 eof=1"},
        {"OneRowTooFew", "FLAG", flagTable(good24), -1, "rows=24 expected=25 header=1 eof=1"},
        {"MarkerEndedByLoneCr", "FLAG", flagTable(rows(1, 25, "0"), "EOF\r"), -1,
         "rows=25 expected=25 header=1 eof=0"},
        {"MarkerEndedByCrLf", "FLAG", flagTable(rows(1, 25, "0"), "EOF\r\n"), 25, "25 rows"},
        {"LowerCaseMarker", "FLAG", flagTable(rows(1, 25, "0"), "eof\n"), 25, "25 rows"},
        {"MarkerWithBlanksAndFields", "FLAG",
         flagTable(rows(1, 25, "0"), "  Eof ,\"unclosed\n1,2,3\n-4,x\n"), 25, "25 rows"},
        {"NegativeFlag", "FLAG", flagTable(rows(1, 2, "0") + "3,-1\n" + rows(4, 22, "0")), -1,
         "rows=2 expected=25 header=1 eof=0"},
        {"FlagBeyond32Bits", "FLAG", flagTable("1,99999999999\n" + good24), -1,
         "rows=0 expected=25 header=1 eof=0"},
        {"IdNotDigits", "FLAG", flagTable("x1,0\n" + good24), -1,
         "rows=0 expected=25 header=1 eof=0"},
        {"Id1024", "HELP", "1,26\n" + rows(1, 25, "h") + "1024,h\nEOF\n", -1,
         "rows=25 expected=26 header=1 eof=0"},
        {"TabOnlyLine", "FLAG", flagTable(good24 + "\t\n" + "25,0\n"), -1,
         "rows=24 expected=25 header=1 eof=0"},
        {"UnclosedQuote", "TEXT", "1,315\n1,\"never closed\n", -1,
         "rows=0 expected=315 header=1 eof=0"},
        {"RoomExitWithSign", "ROOM", "0,49\n0,+1,0,0,0,100\n", -1,
         "rows=0 expected=49 header=1 eof=0"},
        {"RoomTooFewColumns", "ROOM", "0,49\n0,1,0,0,100\n", -1,
         "rows=0 expected=49 header=1 eof=0"},
        {"FontThreeCharacterCode", "FONT", "00,256\n041,0000000000000000\nEOF\n", -1,
         "rows=0 expected=256 header=1 eof=0"},
        {"Font15CharacterBitmap", "FONT", "00,256\n41,000000000000000\nEOF\n", -1,
         "rows=0 expected=256 header=1 eof=0"},
        {"FontNotHex", "FONT", "00,256\n4G,0000000000000000\nEOF\n", -1,
         "rows=0 expected=256 header=1 eof=0"},
        {"PathNamesSymb", "PATH", "00,x\n1,SYMB,SYMB.CSV\nEOF\n", -1,
         "rows=0 expected=9 header=1 eof=0"},
        {"PathWrongExtension", "PATH", "00,x\n1,FONT,FONT.TXT\nEOF\n", -1,
         "rows=0 expected=9 header=1 eof=0"},
        {"PathEmptySelfName", "PATH", "00,x\n1,PATH, \nEOF\n", -1,
         "rows=0 expected=9 header=1 eof=0"},
        {"PathLenient", "PATH",
         "00,x\n1,path,anything.at.all\nx,font,font.csv\n,Font ,FONT.csv\n4,FONT,FONT.CSV\n"
         "5,help,help.csv\n6,TEXT,TEXT.CSV\n7,TEXT,TEXT.CSV\n8,ROOM,room.CSV\n9,ITEM,ITEM.CSV\n"
         "EOF\n",
         9, "9 rows"},
    };
}

// The case name is part of the test name, from which the base fixture builds the directory, so the
// cases do not share files or logs.
class LoadCsvTableCases : public TableTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(LoadCsvTableCases, ValidatesAndLogsOneLine) {
    const TableCase& c = GetParam();
    const std::string file = (dir / "T.CSV").string();
    tabletest::writeFile(file, c.content);
    // Counted before the load, so a descriptor left open on an error path shows as a difference.
    // The one used for counting is in both figures and cancels out.
    const int openFiles = tabletest::openFileCount();
    EXPECT_EQ(loadCsvTable(file, c.kind), c.result);
    EXPECT_EQ(tabletest::openFileCount(), openFiles) << "the file is still open";
    // An error names the file before the details, a success after them. Comparing the whole list
    // also catches a second message.
    const std::string expected =
        c.result < 0 ? "CSV ERROR kind=" + std::string(c.kind) + " file=" + file + " " + c.logTail
                     : "CSV OK " + std::string(c.kind) + ": " + c.logTail + " file=" + file;
    EXPECT_EQ(logMessages(), std::vector<std::string>{expected});
}

// The case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Tables, LoadCsvTableCases, ::testing::ValuesIn(tableCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class LoadCsvTable : public TableTest {
  protected:
    // Names the file after the kind. A second load of the same kind overwrites the file, but
    // liveGame keeps what the first one stored.
    int load(const std::string& kind, const std::string& content) {
        const std::string file = (dir / (kind + ".CSV")).string();
        tabletest::writeFile(file, content);
        return loadCsvTable(file, kind);
    }
};

// A missing file is logged without its kind, unlike the other failures here.
TEST_F(LoadCsvTable, MissingFileIsReportedAsMissing) {
    const std::string file = (dir / "NONE.CSV").string();
    EXPECT_EQ(loadCsvTable(file, "TEXT"), -1);
    EXPECT_EQ(logMessages(), std::vector<std::string>{"CSV ERROR missing=" + file});
}

// Since the open succeeds, the failure is logged as a table with no rows and no header, not as a
// missing file, and the descriptor has to be closed on this path too.
TEST_F(LoadCsvTable, AFolderOpensButCannotBeRead) {
    // On Linux a folder opens as a file, and reading it fails.
    const std::string folder = (dir / "FLAG.CSV").string();
    std::filesystem::create_directory(folder);
    const int openFiles = tabletest::openFileCount();
    EXPECT_EQ(loadCsvTable(folder, "FLAG"), -1);
    EXPECT_EQ(tabletest::openFileCount(), openFiles);
    EXPECT_EQ(logMessages(), std::vector<std::string>{"CSV ERROR kind=FLAG file=" + folder +
                                                      " rows=0 expected=25 header=0 eof=0"});
}

TEST_F(LoadCsvTable, NothingAfterTheMarkerIsRead) {
    FifoWithLongTail fifo;
    ASSERT_TRUE(
        fifo.start((dir / "FLAG.CSV").string(), flagTable(rows(1, 25, "3")), "never,read,\"\n"));
    EXPECT_EQ(loadCsvTable(fifo.path, "FLAG"), 25);
    fifo.finish();
    EXPECT_TRUE(fifo.readerClosed);
    // The tail is bounded and not required to be zero, because a pipe can take in bytes that its
    // reader never consumes.
    EXPECT_LT(fifo.tailSent, size_t{1} << 20);
    // Row 25 is the last one before the marker, so stopping there has not cost a row.
    EXPECT_EQ(liveGame.flag[25], 3);
    EXPECT_EQ(logMessages(), std::vector<std::string>{"CSV OK FLAG: 25 rows file=" + fifo.path});
}

// The row counts include ids that are not stored: 3 rows here plus ids 14 to 325 make 315,
// although the text for id 0 stays empty. A blank before the text is kept, as in " Hello", while
// the blanks at the end of that line are gone.
TEST_F(LoadCsvTable, TextAndHelpStoreUntrimmedTextsInRange) {
    std::string text = "1,315\n0,zero\n12, Hello  \n13,\"a, \"\"b\"\"\"\n";
    text += rows(14, 312, "t");
    EXPECT_EQ(load("TEXT", text + "EOF\n"), 315);
    EXPECT_EQ(liveGame.text[0], "");
    EXPECT_EQ(liveGame.text[12], " Hello");
    EXPECT_EQ(liveGame.text[13], "a, \"b\"");
    EXPECT_EQ(liveGame.text[325], "t");

    // 24 + 2 = 26, so the row with id 300 counts as well. The case Id1024 above shows an id that
    // is refused.
    EXPECT_EQ(load("HELP", "1,26\n" + rows(1, 24, "h") + "255,last\n300,far\nEOF\n"), 26);
    EXPECT_EQ(liveGame.help[24], "h");
    EXPECT_EQ(liveGame.help[255], "last");
}

TEST_F(LoadCsvTable, LaterRowsReplaceEarlierOnesAndFailuresKeepWhatWasStored) {
    // 26 rows: the table fails, yet the rows read before the end stay stored.
    EXPECT_EQ(load("FLAG", flagTable("5,1\n" + rows(1, 24, "0") + "5,9\n")), -1);
    // Id 5 is written three times, as 1, then 0, then 9, and the last value stays although the
    // load returns -1.
    EXPECT_EQ(liveGame.flag[5], 9);
    // 2 + 23 = 25 rows with ids 7 to 30. The repeated 7 counts twice, and ids may exceed 25: the
    // number of rows has to match, not the range of ids.
    EXPECT_EQ(load("FLAG", flagTable("7,3\n7,4\n" + rows(8, 23, "2"))), 25);
    EXPECT_EQ(liveGame.flag[7], 4);
    EXPECT_EQ(liveGame.flag[30], 2);
}

// Gives the columns different values so that a swapped or shifted column shows. Room r has walls
// r+1, 2, 3 and 4 and description 500+r, so room 0 must read 1 in its first wall and 500 as its
// description.
TEST_F(LoadCsvTable, WorldTablesStoreTheirColumns) {
    std::string room = "0,49\n";
    for (int r = 0; r < 49; ++r)
        room += std::to_string(r) + "," + std::to_string(r + 1) + ",2,3,4," +
                std::to_string(500 + r) + "\n";
    ASSERT_EQ(load("ROOM", room + "EOF\n"), 49);
    EXPECT_EQ(liveGame.roomWall[0][1], 1);
    EXPECT_EQ(liveGame.roomWall[48][4], 4);
    EXPECT_EQ(liveGame.roomDesc[0], 500);
    // The four walls use indexes 1 to 4; 0 and 5 on either side must stay untouched.
    EXPECT_EQ(liveGame.roomWall[48][0], 0);
    EXPECT_EQ(liveGame.roomWall[48][5], 0);

    // 1 + 62 = 63 rows. Verb 0 counts but is not stored, whereas room 0 above is.
    ASSERT_EQ(load("VERB", "1,63\n0,9,9\n" + rows(1, 62, "7,0") + "EOF\n"), 63);
    EXPECT_EQ(liveGame.verb[0], 0);
    EXPECT_EQ(liveGame.verb[62], 7);

    // 2 + 29 = 31 rows. The third value may carry a sign, so +5 is stored as 5; a signed room exit
    // is refused in RoomExitWithSign.
    std::string noun = "1,31\n3,40,2,-1\n4,41,0,+5\n" + rows(5, 29, "1,0,1") + "EOF\n";
    ASSERT_EQ(load("NOUN", noun), 31);
    EXPECT_EQ(liveGame.noun[3], 40);
    EXPECT_EQ(liveGame.nounAlias[3], 2);
    EXPECT_EQ(liveGame.nounItem[3], -1);
    EXPECT_EQ(liveGame.nounItem[4], 5);

    // 1 + 27 = 28 rows, ids 2 to 28 after the first. The room of an item may be negative.
    ASSERT_EQ(load("ITEM", "1,28\n1,150,-3\n" + rows(2, 27, "151,7") + "EOF\n"), 28);
    EXPECT_EQ(liveGame.itemDesc[1], 150);
    EXPECT_EQ(liveGame.itemRoom[1], -3);
    EXPECT_EQ(liveGame.itemRoom[28], 7);
}

// Names go into consecutive entries from 1 on, and the id of the row is kept beside each as its
// slot. Row 5 has a blank name: it counts as a row but takes no entry, so 25 rows give 24 names
// and entry 2 belongs to id 6.
TEST_F(LoadCsvTable, SymbolNamesAreTrimmedUpperCasedAndCapped) {
    std::string symb = "1,25\n4, charJump \n5,  \n" + rows(6, 23, "v") + "EOF\n";
    ASSERT_EQ(load("SYMB", symb), 25);
    EXPECT_EQ(liveGame.symbolCount, 24);
    EXPECT_EQ(liveGame.symbolName[1], "CHARJUMP");
    EXPECT_EQ(liveGame.symbolSlot[1], 4);
    EXPECT_EQ(liveGame.symbolName[2], "V");
    EXPECT_EQ(liveGame.symbolSlot[2], 6);

    // Only the 255th name still fits; the rows beyond it count all the same.
    liveGame.symbolCount = 254;
    // A load appends after the current symbolCount and does not start again at 1. Id 100 therefore
    // lands in entry 255.
    ASSERT_EQ(load("SYMB", "1,25\n" + rows(100, 25, "late") + "EOF\n"), 25);
    EXPECT_EQ(liveGame.symbolCount, 255);
    EXPECT_EQ(liveGame.symbolSlot[255], 100);
    EXPECT_EQ(liveGame.symbolName[255], "LATE");
}

// 255 blank rows and one drawn row all name code 4A, in either letter case and with blanks around
// the fields. 256 rows are required, not 256 different codes, so the table passes.
TEST_F(LoadCsvTable, FontRowsFillGlyphsAndTheLastRowOfACodeWins) {
    std::string font = "00,256\n";
    for (int i = 0; i < 255; ++i)
        font += "4a,0000000000000000\n";
    font += " 4A , 80402010080402FF \n";
    ASSERT_EQ(load("FONT", font + "EOF\n"), 256);
    const uint8_t expected[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0xFF};
    // Each pair of hex digits is one glyph row. Code 0x4A starts at byte 74 * 8 = 592, so 80 lands
    // in 592 and FF in 599.
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(liveGame.glyphBits[0x4A * 8 + r], expected[r]);
    // Adding up the flags shows that no code besides 4A was marked.
    int loaded = 0;
    for (int c = 0; c < 256; ++c)
        loaded += liveGame.glyphLoaded[c];
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(liveGame.glyphLoaded[0x4A], 1);
}

// The content starts with a header line, yet the log says header=0 and expected=0: an unknown kind
// is refused before a line is taken as header.
TEST_F(LoadCsvTable, UnknownKindFailsWithoutTouchingTheRecord) {
    const int openFiles = tabletest::openFileCount();
    EXPECT_EQ(load("MAPS", "1,1\n1,1\nEOF\n"), -1);
    EXPECT_EQ(tabletest::openFileCount(), openFiles);
    const std::string file = (dir / "MAPS.CSV").string();
    EXPECT_EQ(logMessages(), std::vector<std::string>{"CSV ERROR kind=MAPS file=" + file +
                                                      " rows=0 expected=0 header=0 eof=0"});
}
} // namespace

namespace {
// A printable character without ink, or ink in a code outside 33 to 126, would fail here. The
// space is loaded like the others but must stay blank.
TEST_F(LoadCsvTable, ShippedFontIsValidWithInkForEveryPrintableCharacter) {
    const std::string file = std::string(QUORVEX_SOURCE_DIR) + "/data/csv/FONT.CSV";
    ASSERT_EQ(loadCsvTable(file, "FONT"), 256);
    for (int c = 0; c < 256; ++c) {
        ASSERT_EQ(liveGame.glyphLoaded[c], 1) << c;
        // Collects the columns lit in any of the eight rows: 0 means no ink at all, and bit 0x80
        // is column 0.
        int lit = 0;
        for (int r = 0; r < 8; ++r)
            lit |= liveGame.glyphBits[c * 8 + r];
        EXPECT_EQ(lit != 0, c > 32 && c < 127) << c;
        // Letters leave column 0 blank, so neighbours merge their gaps.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            EXPECT_EQ(lit & 0x80, 0) << c;
        }
    }
}
} // namespace
