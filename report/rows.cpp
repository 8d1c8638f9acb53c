#include "report/rows.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/format.h"
#include "engine/inputs.h"
#include "report/quantities.h"

namespace report {
namespace {

namespace format = engine::format;

// What a label gains where its value has no finite number: the relations
// divided by zero or ran out of range for this design.
constexpr std::string_view kNoValue = "（无法计算：该设计下无有限值）";

Segment Key(std::string key) {
  return {std::move(key), false, false};
}
Segment Element(std::string key, bool last = false) {
  return {std::move(key), true, last};
}

class Emitter {
 public:
  // A setting or a count, exact as a double: the shortest digits that read
  // back as that double (0.01, not 0.01 widened from a single).
  void Exact(std::vector<Segment> path, std::optional<double> value, std::string_view unit,
             std::string label) {
    if (value && std::isfinite(*value)) {
      Add(std::move(path), Kind::Number, format::Shortest(*value), unit, std::move(label));
    } else {
      Missing(std::move(path), unit, std::move(label), value.has_value());
    }
  }
  // A stored single, or a figure worked out from the record's singles: it
  // holds no more than a single's precision, so it is written as the
  // shortest text that reads back as the same single (40, not the
  // 39.99999940395356 that a widened 0.1f leaves in a double).
  void Single(std::vector<Segment> path, std::optional<double> value, std::string_view unit,
              std::string label) {
    const std::optional<float> single =
        value ? std::optional<float>(static_cast<float>(*value)) : std::nullopt;
    if (single && std::isfinite(*single)) {
      Add(std::move(path), Kind::Number, format::Shortest(*single), unit, std::move(label));
    } else {
      Missing(std::move(path), unit, std::move(label), value.has_value());
    }
  }
  void Whole(std::vector<Segment> path, long value, std::string_view unit, std::string label) {
    Add(std::move(path), Kind::Number, std::to_string(value), unit, std::move(label));
  }
  void Word(std::vector<Segment> path, std::string value, std::string_view unit,
            std::string label) {
    Add(std::move(path), Kind::Word, std::move(value), unit, std::move(label));
  }
  // A value the design does not have (a free RS3//RS4 has no spread): null,
  // with the label as given.
  void Absent(std::vector<Segment> path, std::string label) {
    Add(std::move(path), Kind::None, {}, {}, std::move(label));
  }
  void Finding(const advisor::Finding& f) {
    Add({Key("checks"), Element(f.id)}, Kind::Finding, {}, {}, f.text);
    rows_.back().level = LevelName(f.level);
  }
  void EmptyList(std::string section) {
    Add({Key(std::move(section))}, Kind::EmptyList, {}, {}, {});
  }

  // The row just added stands only in the nesting; its section stands on
  // one line.
  void OnlyNested() { rows_.back().onlyNested = true; }
  void OneLine() { rows_.back().oneLine = true; }

  std::vector<DataRow> Take() { return std::move(rows_); }

 private:
  void Add(std::vector<Segment> path, Kind kind, std::string value, std::string_view unit,
           std::string label) {
    DataRow row;
    row.path = std::move(path);
    row.kind = kind;
    row.value = std::move(value);
    row.unit = unit;
    row.label = std::move(label);
    rows_.push_back(std::move(row));
  }
  // An empty optional is a value the design does not have; a value that is
  // there but not finite says so in its label.
  void Missing(std::vector<Segment> path, std::string_view unit, std::string label,
               bool notFinite) {
    if (notFinite) label += kNoValue;
    Add(std::move(path), Kind::None, {}, unit, std::move(label));
  }

  std::vector<DataRow> rows_;
};

using Path = std::vector<Segment>;

void SettingsRows(Emitter& e, const Data& d) {
  const advisor::Judgement& j = d.judgement;
  const auto at = [](std::string key) { return Path{Key("settings"), Key(std::move(key))}; };
  const auto in = [](std::string group, std::string key) {
    return Path{Key("settings"), Key(std::move(group)), Key(std::move(key))};
  };
  e.Word(at("series"), std::string(SeriesName(d.settings.series)), "", std::string(kSeriesLabel));
  const bool held = std::isfinite(d.settings.rpSpread);
  e.Word(at("rp"), std::string(held ? kRpHeldName : kRpFreeName), "", std::string(kRpLabel));
  if (held) {
    e.Exact(at("rp_spread"), d.settings.rpSpread, "", "RS3//RS4 的允许范围");
  } else {
    e.Absent(at("rp_spread"), "RS3//RS4 的允许范围");
  }
  e.Word(at("chemistry"), std::string(ChemistryName(j.chemistry)), "",
         std::string(advisor::DataOf(j.chemistry).name));
  e.Exact(in("tolerances", "resistor"), j.tolerances.resistor, "", "电阻容差");
  e.Exact(in("tolerances", "sense"), j.tolerances.sense, "", "RS 容差");
  e.Exact(in("tolerances", "reference"), j.tolerances.reference, "", "基准电压容差");
  for (const SetpointQuantity& q : kSetpointQuantities) {
    e.Exact(in("allowances", std::string(q.name)), j.allowances.*q.allowance, "",
            std::string(q.name) + " " + std::string(kAllowanceLabel));
  }
  e.Exact(at("reference_slope"), j.referenceSlope, "V/°C", "基准电压温度系数");
  e.Word(at("version"), d.settings.version, "", std::string(kVersionLabel));
  e.Word(at("file"), d.settings.fileName, "", std::string(kFileLabel));
  e.Word(at("date"), d.settings.date, "", std::string(kDateLabel));
}

void Record(Emitter& e, const Data& d) {
  const engine::DesignState& s = d.record;
  for (const engine::InputField& f : engine::kInputFields) {
    const Path path{Key("inputs"), Key(std::string(f.name))};
    if (f.recordSingle) {
      e.Single(path, s.*f.recordSingle, f.unit, std::string(f.label));
    } else {
      e.Whole(path, s.*f.recordWhole, f.unit, std::string(f.label));
    }
  }
  for (const FieldQuantity& q : kCalculated) {
    e.Single({Key("calculated"), Key(std::string(q.name))}, s.*q.field, q.unit,
             std::string(q.label));
  }
  for (const FieldQuantity& q : kChosen) {
    e.Single({Key("chosen"), Key(std::string(q.name))}, s.*q.field, q.unit, std::string(q.label));
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const std::string name(q.name);
    e.Single({Key("achieved"), Key("pF" + name)}, s.*q.achieved, q.unit, name + " 实际值");
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const std::string name(q.name);
    e.Single({Key("achieved"), Key("perF" + name)}, s.*q.achievedPercent, "%",
             name + " 实际百分比");
  }
}

void Analysis(Emitter& e, const Data& d) {
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const std::string name(q.name);
    const advisor::Band& band = d.worst.*q.band;
    const auto at = [&](std::string end) {
      return Path{Key("worst_case"), Key(name), Key(std::move(end))};
    };
    e.Single(at("low"), band.low, q.unit, name + " 最坏情况下限");
    e.Single(at("nominal"), band.nominal, q.unit, name + " 标称值");
    e.Single(at("high"), band.high, q.unit, name + " 最坏情况上限");
  }
  if (d.loosestTolerance) {
    e.Exact({Key("loosest_tolerance")}, d.loosestTolerance, "", "分压电阻足够的最宽容差等级");
  } else {
    e.Absent({Key("loosest_tolerance")}, "没有足够的容差等级");
  }
  if (d.overchargePair) {
    const advisor::OverchargeChoice& o = *d.overchargePair;
    const auto at = [](std::string key) {
      return Path{Key("overcharge_pair"), Key(std::move(key))};
    };
    e.Single(at("ROVC1"), o.rovc1, kKOhm, "若改 ROVC1：ROVC1");
    e.OneLine();
    e.Single(at("ROVC2"), o.rovc2, kKOhm, "若改 ROVC1：ROVC2");
    e.Single(at("Ioct"), o.ioct, "A", "若改 ROVC1：Ioct");
    e.Single(at("error"), o.error, "", "若改 ROVC1：Ioct 相对偏差");
  } else {
    e.Absent({Key("overcharge_pair")}, "若改 ROVC1：没有可选的 ROVC1 与 ROVC2");
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    e.Exact({Key("yield"), Key(std::string(q.name))}, d.yield.*q.yield, "",
            std::string(q.name) + " 合格率");
  }
  for (std::size_t i = 0; i < kSetpointQuantities.size(); ++i) {
    const std::string name(kSetpointQuantities[i].name);
    for (std::size_t c = 0; c < kSensitivityColumns.size(); ++c) {
      const std::string column(kSensitivityColumns[c]);
      e.Single({Key("sensitivity"), Key(name), Key(column)}, d.sensitivity[i][c], "",
               name + " 对 " + column + " 的灵敏度");
    }
  }
  if (d.temperature.empty()) e.EmptyList("temperature");
  for (const advisor::TemperaturePoint& p : d.temperature) {
    const std::string at = format::Shortest(p.celsius);
    const auto path = [&](std::string key) {
      return Path{Key("temperature"), Element(at, true), Key(std::move(key))};
    };
    e.Exact(path("celsius"), p.celsius, "°C", "温度");
    e.OnlyNested();
    for (const auto& [name, value] :
         {std::pair{"Vch", p.vch}, std::pair{"Voc", p.voc}, std::pair{"Vf", p.vf}}) {
      e.Single(path(name), value, "V", std::string(name) + "，" + at + " °C");
    }
  }
  e.Single({Key("cell_coefficient")}, d.cellCoefficient, "V/°C", "Vf 每节温度系数");
}

// A part's columns in the order of kBomColumns, its package after its
// tolerance; the part's name and unit stand in the CSV's name and unit
// columns, not in rows of their own.
void Bom(Emitter& e, const Data& d) {
  if (d.bom.empty()) e.EmptyList("bom");
  for (const BomLine& b : d.bom) {
    const std::string ref(b.ref);
    const auto path = [&](std::string_view key) {
      return Path{Key("bom"), Element(ref), Key(std::string(key))};
    };
    const auto label = [&](std::string_view what) { return ref + " " + std::string(what); };
    for (const BomColumn& c : kBomColumns) {
      switch (c.field) {
        case BomField::Ref:
          e.Word(path(c.key), ref, "", label(c.label));
          e.OnlyNested();
          break;
        case BomField::Computed:
          e.Single(path(c.key), b.computed, b.unit, label(c.label));
          break;
        case BomField::Chosen:
          e.Single(path(c.key), b.chosen, b.unit, label(c.label));
          break;
        case BomField::Unit:
          e.Word(path(c.key), std::string(b.unit), "", label(c.label));
          e.OnlyNested();
          break;
        case BomField::Series:
          e.Word(path(c.key),
                 std::string(b.fromSeries ? SeriesName(d.settings.series) : kEnteredName), "",
                 label(c.label));
          break;
        case BomField::Tolerance:
          // A grade of the advisor's list, exact as a double.
          e.Exact(path(c.key), b.tolerance, "", label(c.label));
          if (b.package) {
            e.Word(path(kPackageKey), std::string(*b.package), "", label(kPackageLabel));
          } else {
            e.Absent(path(kPackageKey), label(kPackageLabel));
          }
          break;
        case BomField::PowerW:
        case BomField::VoltageV:
          e.Single(path(c.key), c.field == BomField::PowerW ? b.powerW : b.voltageV, c.unit,
                   label(c.label));
          break;
      }
    }
  }
}

}  // namespace

std::vector<DataRow> Rows(const Data& d) {
  Emitter e;
  SettingsRows(e, d);
  Record(e, d);
  Analysis(e, d);
  Bom(e, d);
  if (d.checks.empty()) e.EmptyList("checks");
  for (const advisor::Finding& f : d.checks) e.Finding(f);
  return e.Take();
}

}  // namespace report
