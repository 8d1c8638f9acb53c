#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/format.h"
#include "engine/inputs.h"
#include "report/quantities.h"
#include "report/report.h"

namespace report {
namespace {

namespace format = engine::format;
using engine::DesignState;

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += c;  // UTF-8 passes through as it is
    }
  }
  return out + "\"";
}

// JSON has no infinities or NaN: those, and a missing value, are null.
std::string Number(double value) {
  return std::isfinite(value) ? format::Shortest(value) : "null";
}
std::string Number(std::optional<double> value) {
  return value ? Number(*value) : "null";
}
// A stored single as the shortest text that reads back as the same single.
std::string Single(float value) {
  return std::isfinite(value) ? format::Shortest(value) : "null";
}

using Members = std::vector<std::pair<std::string, std::string>>;

std::string Indent(int depth) {
  return std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

// Members already written at `depth + 1`; small objects of numbers stay on
// one line.
std::string Object(const Members& members, int depth, bool inline_ = false) {
  if (members.empty()) return "{}";
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : members) {
    out += first ? "" : ",";
    if (inline_) {
      out += first ? "" : " ";
    } else {
      out.append("\n").append(Indent(depth + 1));
    }
    out += Quote(key) + ": " + value;
    first = false;
  }
  if (!inline_) out.append("\n").append(Indent(depth));
  return out + "}";
}

std::string Array(const std::vector<std::string>& items, int depth) {
  if (items.empty()) return "[]";
  std::string out = "[";
  bool first = true;
  for (const std::string& item : items) {
    out += first ? "\n" : ",\n";
    out += Indent(depth + 1) + item;
    first = false;
  }
  return out + "\n" + Indent(depth) + "]";
}

std::string BandObject(const advisor::Band& band) {
  return Object(
      {{"low", Number(band.low)}, {"nominal", Number(band.nominal)}, {"high", Number(band.high)}},
      0, true);
}

std::string SettingsObject(const Data& d) {
  const advisor::Judgement& j = d.judgement;
  const bool held = std::isfinite(d.settings.rpSpread);
  const std::string spread = held ? Number(d.settings.rpSpread) : "null";
  Members allowances;
  for (const SetpointQuantity& q : kSetpointQuantities) {
    allowances.emplace_back(q.name, Number(j.allowances.*q.allowance));
  }
  return Object({{"series", Quote(SeriesName(d.settings.series))},
                 {"rp", Quote(held ? kRpHeldName : kRpFreeName)},
                 {"rp_spread", spread},
                 {"chemistry", Quote(ChemistryName(j.chemistry))},
                 {"tolerances", Object({{"resistor", Number(j.tolerances.resistor)},
                                        {"sense", Number(j.tolerances.sense)},
                                        {"reference", Number(j.tolerances.reference)}},
                                       1, true)},
                 {"allowances", Object(allowances, 1, true)},
                 {"reference_slope", Number(j.referenceSlope)},
                 {"version", Quote(d.settings.version)},
                 {"file", Quote(d.settings.fileName)},
                 {"date", Quote(d.settings.date)}},
                1);
}

}  // namespace

std::string Json(const Report& report) {
  const Data& d = report.data;
  const DesignState& s = d.record;
  Members top;
  top.emplace_back("settings", SettingsObject(d));

  Members inputs;
  for (const engine::InputField& f : engine::kInputFields) {
    inputs.emplace_back(
        f.name, f.recordSingle ? Single(s.*f.recordSingle) : std::to_string(s.*f.recordWhole));
  }
  top.emplace_back("inputs", Object(inputs, 1));

  Members calculated, chosen, achieved, worst, yield, sensitivity;
  for (const FieldQuantity& q : kCalculated) calculated.emplace_back(q.name, Single(s.*q.field));
  for (const FieldQuantity& q : kChosen) chosen.emplace_back(q.name, Single(s.*q.field));
  top.emplace_back("calculated", Object(calculated, 1));
  top.emplace_back("chosen", Object(chosen, 1));
  for (const SetpointQuantity& q : kSetpointQuantities) {
    achieved.emplace_back("pF" + std::string(q.name), Single(s.*q.achieved));
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    achieved.emplace_back("perF" + std::string(q.name), Single(s.*q.achievedPercent));
  }
  top.emplace_back("achieved", Object(achieved, 1));

  for (std::size_t i = 0; i < kSetpointQuantities.size(); ++i) {
    const SetpointQuantity& q = kSetpointQuantities[i];
    worst.emplace_back(q.name, BandObject(d.worst.*q.band));
    yield.emplace_back(q.name, Number(d.yield.*q.yield));
    Members row;
    for (std::size_t c = 0; c < kSensitivityColumns.size(); ++c) {
      row.emplace_back(kSensitivityColumns[c], Number(d.sensitivity[i][c]));
    }
    sensitivity.emplace_back(q.name, Object(row, 2, true));
  }
  top.emplace_back("worst_case", Object(worst, 1));
  top.emplace_back("loosest_tolerance", Number(d.loosestTolerance));
  if (d.overchargePair) {
    const advisor::OverchargeChoice& o = *d.overchargePair;
    top.emplace_back("overcharge_pair", Object({{"ROVC1", Number(o.rovc1)},
                                                {"ROVC2", Number(o.rovc2)},
                                                {"Ioct", Number(o.ioct)},
                                                {"error", Number(o.error)}},
                                               1, true));
  } else {
    top.emplace_back("overcharge_pair", "null");
  }
  top.emplace_back("yield", Object(yield, 1));
  top.emplace_back("sensitivity", Object(sensitivity, 1));

  std::vector<std::string> temperature;
  for (const advisor::TemperaturePoint& p : d.temperature) {
    temperature.push_back(Object({{"celsius", Number(p.celsius)},
                                  {"Vch", Number(p.vch)},
                                  {"Voc", Number(p.voc)},
                                  {"Vf", Number(p.vf)}},
                                 2, true));
  }
  top.emplace_back("temperature", Array(temperature, 1));
  top.emplace_back("cell_coefficient", Number(d.cellCoefficient));

  std::vector<std::string> bom;
  for (const BomLine& b : d.bom) {
    Members part;
    for (const BomColumn& c : kBomColumns) {
      const BomDatum datum = DatumOf(b, c, d.settings.series);
      part.emplace_back(c.key, !datum.value ? "null"
                               : datum.word ? Quote(*datum.value)
                                            : *datum.value);
      if (c.field == BomField::Tolerance) {
        part.emplace_back("package", b.package ? Quote(std::string(*b.package)) : "null");
      }
    }
    bom.push_back(Object(part, 2, true));
  }
  top.emplace_back("bom", Array(bom, 1));

  std::vector<std::string> checks;
  for (const advisor::Finding& f : d.checks) {
    checks.push_back(
        Object({{"id", Quote(f.id)}, {"level", Quote(LevelName(f.level))}, {"text", Quote(f.text)}},
               2, true));
  }
  top.emplace_back("checks", Array(checks, 1));
  return Object(top, 0) + "\n";
}

}  // namespace report
