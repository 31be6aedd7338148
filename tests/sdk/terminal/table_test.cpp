#include "sdk/terminal/table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/terminal/color.h"

namespace sdk::terminal {
namespace {

class TableTest : public ::testing::Test {
 protected:
  TableTest() : previous_(ColorsEnabled()) { SetColorsEnabled(false); }
  ~TableTest() override { SetColorsEnabled(previous_); }

  std::ostringstream out_;

 private:
  bool previous_;
};

TEST_F(TableTest, PadsEveryColumnButTheLastAndEndsLinesWithThreeBlanks) {
  auto table = NewTable(out_, {"Name", "ID"});
  table->Add({"a", "1"});
  table->Add({"bbb", "22"});
  table->Print();
  EXPECT_EQ(out_.str(),
            "Name   ID   \n"
            "a      1   \n"
            "bbb    22   \n");
}

TEST_F(TableTest, MultiLineCellsSpreadOverPhysicalRows) {
  auto table = NewTable(out_, {"A", "B"});
  table->Add({"x\ny", "z"});
  table->Print();
  EXPECT_EQ(out_.str(),
            "A   B   \n"
            "x   z   \n"
            "y      \n");
}

TEST_F(TableTest, HeaderOnceAndWidthsGrowAcrossPrints) {
  auto table = NewTable(out_, {"Name", "ID"});
  table->Print();
  EXPECT_EQ(out_.str(), "Name   ID   \n");
  table->Print();
  EXPECT_EQ(out_.str(), "Name   ID   \n");

  table->Add({"longer", "1"});
  table->Print();
  EXPECT_EQ(out_.str(),
            "Name   ID   \n"
            "longer   1   \n");
}

TEST_F(TableTest, ColumnsAlignByDisplayWidth) {
  // Wide East-Asian characters take two columns, combining marks none.
  auto table = NewTable(out_, {"名前", "ID", "상태"});
  table->Add({"日本語", "1", "x"});
  table->Add({"Cafe\xcc\x81 ab", "22", "y"});
  table->Add({"目录", "333", "z"});
  table->Print();
  EXPECT_EQ(out_.str(),
            "名前      ID    상태   \n"
            "日本語    1     x   \n"
            "Cafe\xcc\x81 ab   22    y   \n"
            "目录      333   z   \n");
}

TEST_F(TableTest, TheTablesOwnColoursAlignAsIfPlain) {
  SetColorsEnabled(true);
  auto table = NewTable(out_, {"Name", "V", "W"});
  table->Add({"a", "long", "x"});
  table->Add({"bbbbb", "2", "y"});
  table->Print();
  EXPECT_EQ(Decolorize(out_.str()),
            "Name    V      W   \n"
            "a       long   x   \n"
            "bbbbb   2      y   \n");
  const std::string raw = out_.str();
  EXPECT_EQ(raw.find("\x1b[1mName\x1b[0m    \x1b[1mV\x1b[0m      \x1b[1mW\x1b[0m   \n"), 0u);
  EXPECT_NE(raw.find("\n\x1b[36;1ma\x1b[0m       long   x   \n"), std::string::npos);
}

TEST_F(TableTest, ColourSequencesInCellsAreShownNotObeyed) {
  // Cells hold the services' texts: a concealed or black-on-black name, or one that imitates
  // the table's own colours, is shown as it is spelled, with colours on or off.
  for (bool colours : {false, true}) {
    SCOPED_TRACE(colours);
    SetColorsEnabled(colours);
    out_.str("");
    auto table = NewTable(out_, {"A", "B"});
    table->Add({"\x1b[8mhidden", "\x1b[30;40mdark\x1b[0m"});
    table->Add({"\x1b[36;1mfake", "x"});
    table->Print();
    const std::string shown = Decolorize(out_.str());
    EXPECT_EQ(shown,
              "A                B   \n"
              "\\x1b[8mhidden    \\x1b[30;40mdark\\x1b[0m   \n"
              "\\x1b[36;1mfake   x   \n");
    EXPECT_EQ(out_.str().find("\x1b[8m"), std::string::npos);
  }
}

TEST_F(TableTest, ExtraCellsBeyondTheHeadersAreDropped) {
  auto table = NewTable(out_, {"A"});
  table->Add({"1", "2", "3"});
  table->Add({});
  table->Print();
  EXPECT_EQ(out_.str(), "A   \n1   \n");
}

TEST_F(TableTest, ManyRowsAndACellLargerThanTheQueuesBlocksComeBackInOrder) {
  // The queued text spans several of the table's blocks; one cell is larger than a block.
  const std::string large(300 * 1024, 'L');
  std::string expected = "A     B   \n";
  auto table = NewTable(out_, {"A", "B"});
  for (int i = 0; i < 40000; ++i) {
    const std::string a = std::to_string(i % 1000);
    if (i == 20000) {
      table->Add({"", large});
      expected += "      " + large + "   \n";
    } else if (i % 7 == 0) {
      table->Add({a});
      expected += a + std::string(6 - a.size(), ' ') + "\n";
    } else {
      table->Add({a, "b"});
      expected += a + std::string(3 - a.size(), ' ') + "   b   \n";
    }
  }
  table->Print();
  EXPECT_TRUE(out_.str() == expected);
}

}  // namespace
}  // namespace sdk::terminal
