#include "report/design_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/numeric.h"
#include "engine/utf8.h"
#include "fileio/text_kind.h"
#include "paramfile/param_set.h"
#include "report/report.h"

namespace report {
namespace {

constexpr std::string_view kFormat = "uc3909-design";
constexpr int kVersion = 1;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper than any file of ours nests; it bounds the reader's recursion on
// a hostile file.
constexpr int kMaxDepth = 32;

// ---- a small JSON reader ---------------------------------------------------

struct Member;

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  std::string text;  // a number's own characters, or a string decoded to UTF-8
  std::vector<Value> items;
  std::vector<Member> members;  // in the file's order
};

struct Member {
  std::string first;  // the key
  Value second;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether the bytes are well-formed UTF-8: no stray continuation byte, no
// overlong form, no surrogate, nothing past U+10FFFF.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    std::uint32_t code = 0;
    const std::size_t length = engine::utf8::CharacterAt(bytes, i, code);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The whole text as one value, or nothing with `Where()` telling the spot.
  std::optional<Value> Document() {
    std::optional<Value> value = Parse(0);
    if (!value) return std::nullopt;
    SkipBlanks();
    if (pos_ != text_.size()) return std::nullopt;
    return value;
  }

  // Line and column (in characters) of the first character the reader
  // could not take.
  std::pair<int, int> Where() const {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
      const auto c = static_cast<unsigned char>(text_[i]);
      if (c == '\n') {
        ++line;
        column = 1;
      } else if ((c & 0xC0u) != 0x80u) {
        ++column;
      }
    }
    return {line, column};
  }

 private:
  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  bool Take(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<Value> Parse(int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    SkipBlanks();
    if (pos_ >= text_.size()) return std::nullopt;
    Value value;
    const char c = text_[pos_];
    if (c == '{') return Object(depth);
    if (c == '[') return Array(depth);
    if (c == '"') {
      std::optional<std::string> s = String();
      if (!s) return std::nullopt;
      value.kind = Value::Kind::String;
      value.text = std::move(*s);
      return value;
    }
    for (std::string_view word : {std::string_view("true"), std::string_view("false")}) {
      if (!Take(word)) continue;
      value.kind = Value::Kind::Bool;
      value.text = word;
      return value;
    }
    if (Take("null")) return value;
    // A number's characters are taken as a run and judged by strict
    // reading later, where the key that holds it can be named.
    const std::size_t start = pos_;
    while (pos_ < text_.size() &&
           std::string_view("+-.0123456789eE").find(text_[pos_]) != std::string_view::npos) {
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    value.kind = Value::Kind::Number;
    value.text = std::string(text_.substr(start, pos_ - start));
    return value;
  }

  std::optional<Value> Object(int depth) {
    ++pos_;  // '{'
    Value value;
    value.kind = Value::Kind::Object;
    SkipBlanks();
    if (Take("}")) return value;
    for (;;) {
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != '"') return std::nullopt;
      std::optional<std::string> key = String();
      if (!key) return std::nullopt;
      SkipBlanks();
      if (!Take(":")) return std::nullopt;
      std::optional<Value> member = Parse(depth + 1);
      if (!member) return std::nullopt;
      value.members.push_back({std::move(*key), std::move(*member)});
      SkipBlanks();
      if (Take("}")) return value;
      if (!Take(",")) return std::nullopt;
    }
  }

  std::optional<Value> Array(int depth) {
    ++pos_;  // '['
    Value value;
    value.kind = Value::Kind::Array;
    SkipBlanks();
    if (Take("]")) return value;
    for (;;) {
      std::optional<Value> item = Parse(depth + 1);
      if (!item) return std::nullopt;
      value.items.push_back(std::move(*item));
      SkipBlanks();
      if (Take("]")) return value;
      if (!Take(",")) return std::nullopt;
    }
  }

  std::optional<std::uint32_t> Hex4() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t code = 0;
    const auto [end, error] =
        std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16);
    if (error != std::errc() || end != text_.data() + pos_ + 4) return std::nullopt;
    pos_ += 4;
    return code;
  }

  std::optional<std::string> String() {
    ++pos_;  // '"'
    std::string out;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      ++pos_;
      if (c == '"') return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return std::nullopt;
      const char escaped = text_[pos_++];
      constexpr std::string_view kFrom = "\"\\/bfnrt";
      constexpr std::string_view kTo = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = kFrom.find(escaped); k != std::string_view::npos) {
        out += kTo[k];
        continue;
      }
      if (escaped != 'u') return std::nullopt;
      // A fault in an escape is told at its backslash.
      const std::size_t escape = pos_ - 2;
      std::optional<std::uint32_t> code = UnicodeEscape();
      if (!code) {
        pos_ = escape;
        return std::nullopt;
      }
      AppendUtf8(out, *code);
    }
    return std::nullopt;
  }

  // The code point of "\uXXXX" after its "\u": a high surrogate stands
  // only before its low half.
  std::optional<std::uint32_t> UnicodeEscape() {
    std::optional<std::uint32_t> code = Hex4();
    if (!code) return std::nullopt;
    if (*code >= 0xD800 && *code <= 0xDBFF) {
      if (!Take("\\u")) return std::nullopt;
      const std::optional<std::uint32_t> low = Hex4();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return std::nullopt;
      code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
    } else if (*code >= 0xDC00 && *code <= 0xDFFF) {
      return std::nullopt;
    }
    return code;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// ---- the design file's keys --------------------------------------------------

std::string Quoted(std::string_view key) {
  return "“" + std::string(key) + "”";
}

// Reads the members of one object by key; the first fault is kept as the
// refusal and every later read is skipped.
class Fields {
 public:
  Fields(const Value& object, std::string prefix, std::string& refusal)
      : object_(object), prefix_(std::move(prefix)), refusal_(refusal) {
    for (std::size_t i = 0; i < object.members.size(); ++i) {
      for (std::size_t k = 0; k < i; ++k) {
        if (object.members[k].first == object.members[i].first) {
          Refuse(object.members[i].first, "重复出现");
          return;
        }
      }
    }
  }

  bool ok() const { return refusal_.empty(); }

  std::string Path(std::string_view key) const { return prefix_ + std::string(key); }

  void Refuse(std::string_view key, std::string_view why) {
    if (ok()) refusal_ = Quoted(Path(key)) + "：" + std::string(why);
  }

  const Value* Find(std::string_view key) const {
    for (const auto& [name, value] : object_.members) {
      if (name == key) return &value;
    }
    return nullptr;
  }

  // The member, which must be there and of `kind`.
  const Value* Need(std::string_view key, Value::Kind kind, std::string_view kindName) {
    if (!ok()) return nullptr;
    const Value* value = Find(key);
    if (value == nullptr) {
      refusal_ = "缺少" + Quoted(Path(key));
      return nullptr;
    }
    if (value->kind != kind) {
      Refuse(key, "应为" + std::string(kindName));
      return nullptr;
    }
    return value;
  }

  std::optional<double> Number(std::string_view key) {
    const Value* value = Need(key, Value::Kind::Number, "数值");
    if (value == nullptr) return std::nullopt;
    const std::optional<double> read = engine::ReadStrict(value->text);
    if (!read) Refuse(key, "不是数值");
    return read;
  }

  std::optional<float> Single(std::string_view key) {
    const std::optional<double> read = Number(key);
    if (!read) return std::nullopt;
    const std::optional<float> single = engine::ToSingle(*read);
    if (!single) Refuse(key, "超出范围");
    return single;
  }

  std::optional<std::int16_t> Whole(std::string_view key) {
    const std::optional<double> read = Number(key);
    if (!read) return std::nullopt;
    const std::optional<std::int16_t> whole = engine::ToInt16(*read);
    if (!whole) Refuse(key, "超出范围");
    return whole;
  }

  // An optional text member read by `named`; `choices` lists what it may be.
  template <typename T, typename Named>
  void Choice(std::string_view key, T& into, Named named, const std::string& choices) {
    if (!ok() || Find(key) == nullptr) return;
    const Value* value = Need(key, Value::Kind::String, "文本");
    if (value == nullptr) return;
    const std::optional<T> read = named(value->text);
    if (!read) {
      Refuse(key, "应为" + choices + "之一");
      return;
    }
    into = *read;
  }

 private:
  const Value& object_;
  std::string prefix_;
  std::string& refusal_;
};

std::optional<bool> RpNamed(std::string_view name) {
  if (name == "held") return false;
  if (name == "free") return true;
  return std::nullopt;
}

void ReadInputs(const Value& object, engine::Inputs& inputs, std::string& refusal) {
  Fields fields(object, "inputs.", refusal);
  for (const engine::InputField& row : engine::kInputFields) {
    if (row.single) {
      if (const std::optional<float> v = fields.Single(row.name)) inputs.*row.single = *v;
    } else if (const std::optional<std::int16_t> v = fields.Whole(row.name)) {
      inputs.*row.whole = *v;
    }
  }
}

void ReadChosen(const Value& object, std::array<double, 7>& chosen, std::string& refusal) {
  Fields fields(object, "chosen.", refusal);
  for (std::size_t i = 0; i < kChosenNames.size(); ++i) {
    // Kept as read; the record stores a pick as a single, so it must fit one.
    const std::optional<double> v = fields.Number(kChosenNames[i]);
    if (!v) return;
    if (!engine::ToSingle(*v)) {
      fields.Refuse(kChosenNames[i], "超出范围");
      return;
    }
    chosen[i] = *v;
  }
}

void ReadSettings(const Value& object, DesignSettings& settings, std::string& refusal) {
  Fields fields(object, "settings.", refusal);
  fields.Choice("series", settings.series, SeriesNamed, SeriesNames("、"));
  fields.Choice("rp", settings.freeRp, RpNamed, "held、free");
  fields.Choice("chemistry", settings.chemistry, ChemistryNamed, ChemistryNames("、"));
  if (!fields.ok() || fields.Find("tolerance") == nullptr) return;
  if (const std::optional<double> t = fields.Number("tolerance")) {
    // A resistor of 100 % may be zero ohms: the worst case is then undefined.
    if (*t < 0.0 || *t >= 1.0) {
      fields.Refuse("tolerance", "应为0到1（不含1）之间的小数");
    } else {
      settings.tolerance = *t;
    }
  }
}

// ---- writing -------------------------------------------------------------------

std::string DoubleText(double value) {
  char buffer[512];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return error == std::errc() ? std::string(buffer, end) : std::string();
}

std::string PickText(double value) {
  const auto single = static_cast<float>(value);
  if (std::isfinite(single) && static_cast<double>(single) == value) {
    return paramfile::SingleText(single);
  }
  return DoubleText(value);
}

std::string Entry(std::string_view key, std::string_view text) {
  return "\"" + std::string(key) + "\": " + std::string(text);
}

std::string Name(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

}  // namespace

DesignFileRead ParseDesignFile(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (!IsUtf8(bytes) || fileio::IsWideText(bytes))
    return {std::nullopt, std::string(fileio::kNotUtf8Text)};
  Reader reader(bytes);
  const std::optional<Value> document = reader.Document();
  if (!document) {
    const auto [line, column] = reader.Where();
    return {std::nullopt, "第" + std::to_string(line) + "行第" + std::to_string(column) +
                              "个字符：不是有效的JSON"};
  }
  if (document->kind != Value::Kind::Object) return {std::nullopt, "应为一个JSON对象"};

  std::string refusal;
  DesignFile file;
  Fields top(*document, "", refusal);
  if (const Value* format = top.Need("format", Value::Kind::String, "文本")) {
    if (format->text != kFormat) top.Refuse("format", "应为" + Quoted(kFormat));
  }
  if (const std::optional<double> version = top.Number("version");
      version && *version != kVersion) {
    top.Refuse("version", "本程序只读版本" + std::to_string(kVersion));
  }
  if (const Value* inputs = top.Need("inputs", Value::Kind::Object, "对象")) {
    ReadInputs(*inputs, file.inputs, refusal);
  }
  if (top.ok() && top.Find("chosen") != nullptr) {
    if (const Value* chosen = top.Need("chosen", Value::Kind::Object, "对象")) {
      file.chosen.emplace();
      ReadChosen(*chosen, *file.chosen, refusal);
    }
  }
  if (top.ok() && top.Find("settings") != nullptr) {
    if (const Value* settings = top.Need("settings", Value::Kind::Object, "对象")) {
      file.hasSettings = true;
      ReadSettings(*settings, file.settings, refusal);
    }
  }
  if (!refusal.empty()) return {std::nullopt, std::move(refusal)};
  return {std::move(file), {}};
}

std::string UnwritableKey(const DesignFile& file) {
  for (const engine::InputField& row : engine::kInputFields) {
    if (row.single && !std::isfinite(file.inputs.*row.single)) {
      return "inputs." + std::string(row.name);
    }
  }
  if (file.chosen) {
    for (std::size_t i = 0; i < kChosenNames.size(); ++i) {
      if (!std::isfinite((*file.chosen)[i])) return "chosen." + std::string(kChosenNames[i]);
    }
  }
  if (!std::isfinite(file.settings.tolerance)) return "settings.tolerance";
  return {};
}

std::string WriteDesignFile(const DesignFile& file) {
  std::string out = "{" + Entry("format", Name(kFormat)) + ", " +
                    Entry("version", std::to_string(kVersion)) + ",\n \"inputs\": {";
  for (std::size_t i = 0; i < engine::kInputFields.size(); ++i) {
    const engine::InputField& row = engine::kInputFields[i];
    // Two lines: the six percentages, then the battery and the resistors.
    if (i > 0) out += row.whole == &engine::Inputs::pVRALV ? ",\n            " : ", ";
    out += Entry(row.name, row.single ? paramfile::SingleText(file.inputs.*row.single)
                                      : std::to_string(file.inputs.*row.whole));
  }
  out += "}";
  if (file.chosen) {
    out += ",\n \"chosen\": {";
    for (std::size_t i = 0; i < kChosenNames.size(); ++i) {
      if (i > 0) out += ", ";
      out += Entry(kChosenNames[i], PickText((*file.chosen)[i]));
    }
    out += "}";
  }
  const DesignSettings& s = file.settings;
  out += ",\n \"settings\": {" + Entry("series", Name(SeriesName(s.series))) + ", " +
         Entry("rp", Name(s.freeRp ? "free" : "held")) + ", " +
         Entry("chemistry", Name(ChemistryName(s.chemistry))) + ", " +
         Entry("tolerance", DoubleText(s.tolerance)) + "}}\n";
  return out;
}

bool LooksLikeDesignFile(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  for (const char c : bytes) {
    if (!IsBlank(c)) return c == '{';
  }
  return false;
}

}  // namespace report
