// The design file: what is written reads back as the same design, and every
// fault refuses the whole file with a reason that names the key to blame.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "report/design_file.h"

namespace report {
namespace {

// The example of the file's layout, byte for byte.
constexpr std::string_view kExample =
    "{\"format\": \"uc3909-design\", \"version\": 1,\n"
    " \"inputs\": {\"perVch\": 85, \"perVoc\": 125, \"perVf\": 117, \"perItc\": 0.4, \"perIoct\": "
    "2, \"perIbulk\": 20,\n"
    "            \"pVRALV\": 12, \"pVRALAH\": 12, \"pROVC1\": 10, \"pRSET\": 11.5, \"pRS\": 0.1, "
    "\"pRP\": 10},\n"
    " \"chosen\": {\"RS1\": 51, \"RS2\": 4.7, \"RS3\": 11, \"RS4\": 120, \"RG1\": 2, \"RG2\": 5.1, "
    "\"ROVC2\": 220},\n"
    " \"settings\": {\"series\": \"table\", \"rp\": \"held\", \"chemistry\": \"agm\", "
    "\"tolerance\": 0.01}}\n";

DesignFile Example() {
  DesignFile file;
  file.inputs = {85.0f, 125.0f, 117.0f, 0.4f, 2.0f, 20.0f, 12, 12, 10.0f, 11.5f, 0.1f, 10.0f};
  file.chosen = std::array<double, 7>{51, 4.7, 11, 120, 2, 5.1, 220};
  file.hasSettings = true;
  return file;
}

TEST(DesignFile, ReadsTheExample) {
  const DesignFileRead read = ParseDesignFile(kExample);
  ASSERT_TRUE(read.file) << read.refusal;
  EXPECT_EQ(*read.file, Example());
  EXPECT_EQ(WriteDesignFile(Example()), kExample);
}

TEST(DesignFile, RoundTripsEveryField) {
  DesignFile file = Example();
  file.inputs.perVf = 113.75f;
  file.inputs.pVRALV = -7;
  file.inputs.pRS = 0.0001f;  // the nearest single, not the decimal
  file.inputs.pRP = 3.4e38f;  // written as its whole value: no exponent
  file.chosen = std::array<double, 7>{1e-3, 0.3, 12345.678, 9.99, 0.5, 7, 10000};
  file.settings = {advisor::Series::E192, true, advisor::Chemistry::Flooded, 0.0005};
  const std::string text = WriteDesignFile(file);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const bool digit = text[i - 1] >= '0' && text[i - 1] <= '9';
    EXPECT_FALSE(digit && (text[i] == 'e' || text[i] == 'E')) << "an exponent in " << text;
  }
  const DesignFileRead read = ParseDesignFile(text);
  ASSERT_TRUE(read.file) << read.refusal;
  EXPECT_EQ(*read.file, file);

  // A pick that is a single, as the record stores it, is written as the
  // single's shortest text: it reads back as the same single.
  file.chosen = std::array<double, 7>{5.1f, 4.7f, 11, 120, 2, 0.3f, 220};
  const std::string singles = WriteDesignFile(file);
  EXPECT_NE(singles.find("\"RS1\": 5.1, \"RS2\": 4.7,"), std::string::npos) << singles;
  const DesignFileRead again = ParseDesignFile(singles);
  ASSERT_TRUE(again.file) << again.refusal;
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(static_cast<float>((*again.file->chosen)[i]), static_cast<float>((*file.chosen)[i]));
  }
}

TEST(DesignFile, AbsentPartsTakeTheDefaults) {
  const std::string noChosen =
      "\xEF\xBB\xBF  {\"format\":\"uc3909-design\",\"version\":1,\"inputs\":{\"perVch\":85,"
      "\"perVoc\":125,\"perVf\":117,\"perItc\":0.4,\"perIoct\":2,\"perIbulk\":20,\"pVRALV\":12,"
      "\"pVRALAH\":12,\"pROVC1\":10,\"pRSET\":11.5,\"pRS\":0.1,\"pRP\":10},"
      "\"comment\":{\"by\":[\"x\",null,true,1e99]},\"settings\":{\"chemistry\":\"gel\"}}";
  const DesignFileRead read = ParseDesignFile(noChosen);
  ASSERT_TRUE(read.file) << read.refusal;
  EXPECT_FALSE(read.file->chosen);
  EXPECT_TRUE(read.file->hasSettings);
  EXPECT_EQ(read.file->settings,
            (DesignSettings{advisor::Series::Table, false, advisor::Chemistry::Gel, 0.01}));
  EXPECT_EQ(read.file->inputs, Example().inputs);
}

std::string Replaced(std::string_view what, std::string_view with) {
  std::string text(kExample);
  const std::size_t at = text.find(what);
  EXPECT_NE(at, std::string::npos) << what;
  return text.replace(at, what.size(), with);
}

struct RefusalCase {
  const char* name;
  std::string text;
  std::string_view refusal;
};

TEST(DesignFile, EachFaultRefusesTheWholeFileNamingTheKey) {
  // clang-format off
  const RefusalCase cases[] = {
    {"exponent",          Replaced("\"perVf\": 117", "\"perVf\": 1.17e2"),    "“inputs.perVf”：不是数值"},
    {"plus sign",         Replaced("\"pRS\": 0.1", "\"pRS\": +0.1"),          "“inputs.pRS”：不是数值"},
    {"number as text",    Replaced("\"perItc\": 0.4", "\"perItc\": \"0.4\""), "“inputs.perItc”：应为数值"},
    {"whole out of range",Replaced("\"pVRALV\": 12", "\"pVRALV\": 32768"),    "“inputs.pVRALV”：超出范围"},
    {"whole rounds out",  Replaced("\"pVRALAH\": 12", "\"pVRALAH\": 32767.5"),"“inputs.pVRALAH”：超出范围"},
    {"single overflows",  Replaced("\"pRP\": 10", "\"pRP\": 340282357000000000000000000000000000000"), "“inputs.pRP”：超出范围"},
    {"input missing",     Replaced("\"pRSET\": 11.5, ", ""),                  "缺少“inputs.pRSET”"},
    {"input twice",       Replaced("\"pRS\": 0.1", "\"pRS\": 0.1, \"pRS\": 0.2"), "“inputs.pRS”：重复出现"},
    {"pick missing",      Replaced(", \"ROVC2\": 220", ""),                   "缺少“chosen.ROVC2”"},
    {"pick overflows",    Replaced("\"RG1\": 2", "\"RG1\": 1" + std::string(39, '0')), "“chosen.RG1”：超出范围"},
    {"chosen not object", Replaced("\"chosen\": {", "\"chosen\": 5, \"x\": {"), "“chosen”：应为对象"},
    {"wrong format",      Replaced("\"uc3909-design\"", "\"uc3909\""),        "“format”：应为“uc3909-design”"},
    {"format missing",    Replaced("\"format\": \"uc3909-design\", ", ""),    "缺少“format”"},
    {"newer version",     Replaced("\"version\": 1", "\"version\": 2"),       "“version”：本程序只读版本1"},
    {"unknown series",    Replaced("\"table\"", "\"e6\""),                    "“settings.series”：应为table、e12、e24、e48、e96、e192之一"},
    {"unknown rp",        Replaced("\"held\"", "\"loose\""),                  "“settings.rp”：应为held、free之一"},
    {"rp not text",       Replaced("\"held\"", "true"),                       "“settings.rp”：应为文本"},
    {"unknown chemistry", Replaced("\"agm\"", "\"lithium\""),                 "“settings.chemistry”：应为agm、gel、flooded之一"},
    {"tolerance 100 %",   Replaced("\"tolerance\": 0.01", "\"tolerance\": 1"),"“settings.tolerance”：应为0到1（不含1）之间的小数"},
    {"tolerance below 0", Replaced("\"tolerance\": 0.01", "\"tolerance\": -0.01"), "“settings.tolerance”：应为0到1（不含1）之间的小数"},
    {"settings not object", Replaced("\"settings\": {\"series\": \"table\", \"rp\": \"held\", \"chemistry\": \"agm\", \"tolerance\": 0.01}", "\"settings\": 1"), "“settings”：应为对象"},
    {"trailing comma",    Replaced("\"ROVC2\": 220}", "\"ROVC2\": 220,}"),   "第4行第94个字符：不是有效的JSON"},
    {"after the object",  std::string(kExample) + "{}",                       "第6行第1个字符：不是有效的JSON"},
    {"not an object",     "[1, 2]",                                           "应为一个JSON对象"},
    {"empty",             "",                                                 "第1行第1个字符：不是有效的JSON"},
    {"raw control char",  Replaced("\"agm\"", "\"ag\tm\""),                   "第5行第64个字符：不是有效的JSON"},
    {"lone surrogate",    Replaced("\"agm\"", "\"\\udc00\""),                 "第5行第62个字符：不是有效的JSON"},
    {"latin-1 byte",      Replaced("\"agm\"", "\"\xE9\""),                    "不是UTF-8文本"},
    {"utf-16",            std::string("\xFF\xFE{\0\"\0", 6),                  "不是UTF-8文本"},
    {"nested too deep",   std::string(40, '[') + std::string(40, ']'),        "第1行第34个字符：不是有效的JSON"},
  };
  // clang-format on
  for (const RefusalCase& c : cases) {
    const DesignFileRead read = ParseDesignFile(c.text);
    EXPECT_FALSE(read.file) << c.name;
    EXPECT_EQ(read.refusal, c.refusal) << c.name;
  }
}

TEST(DesignFile, TellsItselfFromAParameterFile) {
  EXPECT_TRUE(LooksLikeDesignFile("{}"));
  EXPECT_TRUE(LooksLikeDesignFile("\xEF\xBB\xBF \r\n\t{"));
  EXPECT_FALSE(LooksLikeDesignFile("85\r\n125\r\n"));
  EXPECT_FALSE(LooksLikeDesignFile(" \r\n"));
  EXPECT_FALSE(LooksLikeDesignFile("x{"));
}

TEST(DesignFile, NamesTheFirstValueWithoutText) {
  DesignFile file = Example();
  EXPECT_EQ(UnwritableKey(file), "");
  (*file.chosen)[4] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(UnwritableKey(file), "chosen.RG1");
  file.inputs.pRS = std::nanf("");
  EXPECT_EQ(UnwritableKey(file), "inputs.pRS");
}

}  // namespace
}  // namespace report
