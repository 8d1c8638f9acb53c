#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "engine/format.h"
#include "engine/inputs.h"
#include "report/quantities.h"
#include "report/report.h"

namespace report {
namespace {

namespace format = engine::format;

// A field is quoted when it holds a comma, a quote or a line end; quotes
// inside are doubled.
std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Empty where there is no number.
std::string Number(double value) {
  return std::isfinite(value) ? format::Shortest(value) : "";
}
std::string Number(std::optional<double> value) {
  return value ? Number(*value) : "";
}
std::string Single(float value) {
  return std::isfinite(value) ? format::Shortest(value) : "";
}

// Every row has all six columns.
class Writer {
 public:
  Writer() : out_("\xEF\xBB\xBF") { Row("section", "name", "value", "unit", "level", "text"); }

  void Row(std::string_view section, std::string_view name, std::string_view value,
           std::string_view unit, std::string_view level, std::string_view text) {
    out_ += Field(section) + ',' + Field(name) + ',' + Field(value) + ',' + Field(unit) + ',' +
            Field(level) + ',' + Field(text) + "\r\n";
  }
  // A quantity: no level.
  void Row(std::string_view section, std::string_view name, std::string_view value,
           std::string_view unit, std::string_view text) {
    Row(section, name, value, unit, "", text);
  }

  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

}  // namespace

std::string Csv(const Report& report) {
  const Data& d = report.data;
  const engine::DesignState& s = d.record;
  const advisor::Judgement& j = d.judgement;
  Writer w;

  w.Row("settings", "series", SeriesName(d.settings.series), "", kSeriesLabel);
  const bool held = std::isfinite(d.settings.rpSpread);
  w.Row("settings", "rp", held ? kRpHeldName : kRpFreeName, "", kRpLabel);
  w.Row("settings", "rp_spread", held ? Number(d.settings.rpSpread) : "", "",
        "RS3//RS4 的允许范围");
  w.Row("settings", "chemistry", ChemistryName(j.chemistry), "", advisor::DataOf(j.chemistry).name);
  w.Row("settings", "tolerances.resistor", Number(j.tolerances.resistor), "", "电阻容差");
  w.Row("settings", "tolerances.sense", Number(j.tolerances.sense), "", "RS 容差");
  w.Row("settings", "tolerances.reference", Number(j.tolerances.reference), "", "基准电压容差");
  for (const SetpointQuantity& q : kSetpointQuantities) {
    w.Row("settings", "allowances." + std::string(q.name), Number(j.allowances.*q.allowance), "",
          std::string(q.name) + " " + std::string(kAllowanceLabel));
  }
  w.Row("settings", "reference_slope", Number(j.referenceSlope), "V/°C", "基准电压温度系数");
  w.Row("settings", "version", d.settings.version, "", kVersionLabel);
  w.Row("settings", "file", d.settings.fileName, "", kFileLabel);
  w.Row("settings", "date", d.settings.date, "", kDateLabel);

  for (const engine::InputField& f : engine::kInputFields) {
    w.Row("inputs", f.name,
          f.recordSingle ? Single(s.*f.recordSingle) : std::to_string(s.*f.recordWhole), f.unit,
          f.label);
  }
  for (const FieldQuantity& q : kCalculated) {
    w.Row("calculated", q.name, Single(s.*q.field), q.unit, q.label);
  }
  for (const FieldQuantity& q : kChosen)
    w.Row("chosen", q.name, Single(s.*q.field), q.unit, q.label);
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const std::string name(q.name);
    w.Row("achieved", "pF" + name, Single(s.*q.achieved), q.unit, name + " 实际值");
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const std::string name(q.name);
    w.Row("achieved", "perF" + name, Single(s.*q.achievedPercent), "%", name + " 实际百分比");
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    const std::string name(q.name);
    const advisor::Band& band = d.worst.*q.band;
    w.Row("worst_case", name + ".low", Number(band.low), q.unit, name + " 最坏情况下限");
    w.Row("worst_case", name + ".nominal", Number(band.nominal), q.unit, name + " 标称值");
    w.Row("worst_case", name + ".high", Number(band.high), q.unit, name + " 最坏情况上限");
  }
  w.Row("loosest_tolerance", "loosest_tolerance", Number(d.loosestTolerance), "",
        d.loosestTolerance ? "分压电阻足够的最宽容差等级" : "没有足够的容差等级");
  if (d.overchargePair) {
    const advisor::OverchargeChoice& o = *d.overchargePair;
    w.Row("overcharge_pair", "ROVC1", Number(o.rovc1), kKOhm, "若改 ROVC1：ROVC1");
    w.Row("overcharge_pair", "ROVC2", Number(o.rovc2), kKOhm, "若改 ROVC1：ROVC2");
    w.Row("overcharge_pair", "Ioct", Number(o.ioct), "A", "若改 ROVC1：Ioct");
    w.Row("overcharge_pair", "error", Number(o.error), "", "若改 ROVC1：Ioct 相对偏差");
  }
  for (const SetpointQuantity& q : kSetpointQuantities) {
    w.Row("yield", q.name, Number(d.yield.*q.yield), "", std::string(q.name) + " 合格率");
  }
  for (std::size_t i = 0; i < kSetpointQuantities.size(); ++i) {
    const std::string name(kSetpointQuantities[i].name);
    for (std::size_t c = 0; c < kSensitivityColumns.size(); ++c) {
      const std::string column(kSensitivityColumns[c]);
      w.Row("sensitivity", name + "." + column, Number(d.sensitivity[i][c]), "",
            name + " 对 " + column + " 的灵敏度");
    }
  }
  for (const advisor::TemperaturePoint& p : d.temperature) {
    const std::string at = format::Shortest(p.celsius);
    for (const auto& [name, value] :
         {std::pair{"Vch", p.vch}, std::pair{"Voc", p.voc}, std::pair{"Vf", p.vf}}) {
      w.Row("temperature", std::string(name) + "." + at, Number(value), "V",
            std::string(name) + "，" + at + " °C");
    }
  }
  w.Row("cell_coefficient", "cell_coefficient", Number(d.cellCoefficient), "V/°C",
        "Vf 每节温度系数");
  // A row per column but the part's name and unit, which every row carries.
  for (const BomLine& b : d.bom) {
    const std::string ref(b.ref);
    for (const BomColumn& c : kBomColumns) {
      if (c.field == BomField::Ref || c.field == BomField::Unit) continue;
      const BomDatum datum = DatumOf(b, c, d.settings.series);
      w.Row("bom", ref + "." + std::string(c.key), datum.value.value_or(""), datum.unit,
            ref + " " + std::string(c.label));
    }
  }
  for (const advisor::Finding& f : d.checks) {
    w.Row("checks", f.id, "", "", LevelName(f.level), f.text);
  }
  return w.Take();
}

}  // namespace report
