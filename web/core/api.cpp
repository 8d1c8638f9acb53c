// The core's C interface for the browser: one design record per module
// instance, driven as the window drives it, and the command line's report
// from a file's text. Strings cross as UTF-8 in the module's memory:
// uc_alloc / uc_free for what the page passes in, and every call leaves its
// answer (JSON unless said otherwise) in one buffer read through
// uc_out_ptr / uc_out_len until the next call.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "advisor/advisor.h"
#include "advisor/limits.h"
#include "cli/options.h"
#include "cli/report_command.h"
#include "engine/engine.h"
#include "engine/format.h"
#include "engine/inputs.h"
#include "fileio/capped_read.h"
#include "paramfile/param_set.h"
#include "paramfile/refusal_text.h"
#include "report/design_file.h"
#include "report/picks.h"
#include "report/report.h"
#include "stdvalues/std_values.h"
#include "uc3909/version.h"
#include "ui/entry_table.h"
#include "ui/layout_table.h"
#include "ui/stage_table.h"

#define UC_EXPORT(name) __attribute__((export_name(#name))) name

namespace {

std::string out;
engine::DesignState state;
report::Advice advice;

// ---- JSON text -------------------------------------------------------------

void Quote(std::string& to, std::string_view text) {
  to += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '"':
        to += "\\\"";
        break;
      case '\\':
        to += "\\\\";
        break;
      case '\n':
        to += "\\n";
        break;
      case '\r':
        to += "\\r";
        break;
      case '\t':
        to += "\\t";
        break;
      default:
        if (u < 0x20) {
          static constexpr char kHex[] = "0123456789abcdef";
          to += "\\u00";
          to += kHex[u >> 4];
          to += kHex[u & 15];
        } else {
          to += c;
        }
    }
  }
  to += '"';
}

std::string Quoted(std::string_view text) {
  std::string q;
  Quote(q, text);
  return q;
}

// A number as JSON: the shortest text that reads back as the same double,
// null when it is not finite.
std::string Number(double value) {
  if (!(value - value == 0)) return "null";
  return engine::format::Shortest(value);
}

std::string Updates(const engine::DisplayUpdates& updates) {
  std::string json = "[";
  for (const engine::DisplayUpdate& u : updates) {
    if (json.size() > 1) json += ',';
    json += "{\"display\":" + Quoted(u.display) + ",\"text\":" + Quoted(u.text) + "}";
  }
  return json + "]";
}

std::string OutcomeJson(const engine::Outcome& outcome) {
  return "{\"refusal\":" + (outcome.refusal ? Quoted(*outcome.refusal) : std::string("null")) +
         ",\"updates\":" + Updates(outcome.updates) + "}";
}

std::string Items(const std::vector<std::string>& items) {
  std::string json = "[";
  for (const std::string& item : items) {
    if (json.size() > 1) json += ',';
    Quote(json, item);
  }
  return json + "]";
}

std::string_view KindName(ui::layout::Kind kind) {
  using enum ui::layout::Kind;
  switch (kind) {
    case Picture:
      return "picture";
    case Banner:
      return "banner";
    case VerticalLine:
      return "vline";
    case HorizontalLine:
      return "hline";
    case Frame:
      return "frame";
    case QuantityName:
      return "quantity";
    case ResistorName:
      return "resistor";
    case Unit:
      return "unit";
    case UnitLeft:
      return "unitLeft";
    case Result:
      return "result";
    case Entry:
      return "entry";
    case List:
      return "list";
    case RedButton:
      return "redButton";
    case HighlightButton:
      return "highlightButton";
  }
  return "";
}

std::string StateJson(const ui::stages::State& s) {
  using ui::stages::Back;
  const char* back = s.back == Back::Opaque ? "opaque" : s.back == Back::Transparent ? "clear" : "";
  return std::string("{\"enabled\":") + (s.enabled ? "true" : "false") + ",\"back\":\"" + back +
         "\"}";
}

std::optional<advisor::Series> SeriesOf(int index) {
  if (index < 0 || index >= static_cast<int>(advisor::kAllSeries.size())) return std::nullopt;
  return advisor::kAllSeries[static_cast<std::size_t>(index)];
}

std::optional<advisor::Chemistry> ChemistryOf(int index) {
  if (index < 0 || index >= static_cast<int>(advisor::kAllChemistries.size())) return std::nullopt;
  return advisor::kAllChemistries[static_cast<std::size_t>(index)];
}

std::string Deviation(double achieved, double requested) {
  return engine::format::SignedPercent(engine::format::Deviation(achieved, requested));
}

std::string SingleText(double value) {
  return engine::format::Shortest(static_cast<float>(value));
}

// Set-points to five significant digits, as the advice dialog shows them.
std::string Level(double value) {
  return engine::format::Significant(value, 5);
}

int Answer(std::string text, int status = 0) {
  out = std::move(text);
  return status;
}

}  // namespace

extern "C" {

void* UC_EXPORT(uc_alloc)(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

void UC_EXPORT(uc_free)(void* pointer) {
  std::free(pointer);
}

const char* UC_EXPORT(uc_out_ptr)() {
  return out.data();
}

std::size_t UC_EXPORT(uc_out_len)() {
  return out.size();
}

// The window's controls, stages, the lists' items and the settings' choices.
int UC_EXPORT(uc_layout)() {
  std::string json = "{\"title\":" + Quoted(ui::layout::kWindowTitle) +
                     ",\"width\":" + std::to_string(ui::layout::kClientWidth) +
                     ",\"height\":" + std::to_string(ui::layout::kClientHeight) +
                     ",\"version\":" + Quoted(uc3909::kVersion) + ",\"controls\":[";
  bool first = true;
  for (const ui::layout::Control& c : ui::layout::kControls) {
    if (!first) json += ',';
    first = false;
    json += "{\"name\":" + Quoted(c.name) + ",\"kind\":" + Quoted(KindName(c.kind)) +
            ",\"parent\":" + Quoted(c.parent) + ",\"x\":" + std::to_string(c.x) +
            ",\"y\":" + std::to_string(c.y) + ",\"width\":" + std::to_string(c.width) +
            ",\"height\":" + std::to_string(c.height) + ",\"caption\":" + Quoted(c.caption) +
            ",\"accessible\":" + Quoted(c.accessibleName) + "}";
  }
  json += "],\"stages\":{";
  first = true;
  for (const ui::stages::Row& r : ui::stages::kRows) {
    if (!first) json += ',';
    first = false;
    json += Quoted(r.control) + ":{\"init\":" + StateJson(r.init) +
            ",\"final\":" + StateJson(r.final) + "}";
  }
  json += "},\"finalTabOrder\":[";
  first = true;
  for (std::string_view name : ui::stages::kFinalTabOrder) {
    if (!first) json += ',';
    first = false;
    Quote(json, name);
  }
  json += "],\"lists\":{";
  first = true;
  for (const stdvalues::FixedList& fixed : stdvalues::FixedLists()) {
    if (!first) json += ',';
    first = false;
    json += Quoted(fixed.control) + ":" + Items(stdvalues::ItemTexts(fixed.items));
  }
  const std::string standard = Items(stdvalues::ItemTexts(stdvalues::StdValues()));
  for (std::string_view name : ui::entry::kInputStdLists)
    json += "," + Quoted(name) + ":" + standard;
  for (std::string_view name : ui::entry::kFinalStdLists)
    json += "," + Quoted(name) + ":" + standard;
  json += "},\"series\":[";
  first = true;
  for (advisor::Series s : advisor::kAllSeries) {
    if (!first) json += ',';
    first = false;
    json += "{\"name\":" + Quoted(report::SeriesName(s)) +
            ",\"label\":" + Quoted(report::SeriesLabel(s)) + "}";
  }
  json += "],\"chemistries\":[";
  first = true;
  for (advisor::Chemistry c : advisor::kAllChemistries) {
    if (!first) json += ',';
    first = false;
    json += "{\"name\":" + Quoted(report::ChemistryName(c)) +
            ",\"label\":" + Quoted(advisor::DataOf(c).name) + "}";
  }
  json += "],\"rpSpread\":" + Number(advisor::kRpSpread) + "}";
  return Answer(std::move(json));
}

// A fresh record, as a newly opened window holds it.
void UC_EXPORT(uc_reset)() {
  state = engine::DesignState{};
  advice = {};
}

// One entry control's text changed (event: 0 change, 1 typing, 2 pick).
// Status 1: the control takes no entry or the text has no number.
int UC_EXPORT(uc_enter)(const char* control, const char* text, int event) {
  const engine::EntryEvent kind = event == 2   ? engine::EntryEvent::Pick
                                  : event == 1 ? engine::EntryEvent::Typing
                                               : engine::EntryEvent::Change;
  const std::optional<engine::Entered> entered = engine::Enter(state, control, text, kind);
  if (!entered) return Answer("null", 1);
  return Answer(std::string("{\"refused\":") + (entered->refused ? "true" : "false") +
                ",\"updates\":" + Updates(entered->updates) + "}");
}

int UC_EXPORT(uc_calculate)() {
  return Answer(OutcomeJson(engine::Calculate(state)));
}

int UC_EXPORT(uc_reverse)() {
  return Answer(OutcomeJson(engine::Reverse(state)));
}

// "导入" of a twelve-line file, or the import of a design file's inputs:
// all or nothing. Status 2 with {"refusal"} when refused; otherwise the
// updates to show and, from a design file, its picks' texts and settings.
int UC_EXPORT(uc_import)(const char* bytes, std::size_t length) {
  const std::string_view text(bytes, length);
  paramfile::ParameterSet inputs;
  std::string extra;
  if (report::LooksLikeDesignFile(text)) {
    const report::DesignFileRead design = report::ParseDesignFile(text);
    if (!design.file) return Answer("{\"refusal\":" + Quoted(design.refusal) + "}", 2);
    inputs = design.file->inputs;
    const report::DesignSettings& s = design.file->settings;
    extra = ",\"settings\":{\"series\":" + Quoted(report::SeriesName(s.series)) +
            ",\"freeRp\":" + (s.freeRp ? "true" : "false") +
            ",\"chemistry\":" + Quoted(report::ChemistryName(s.chemistry)) +
            ",\"tolerance\":" + Number(s.tolerance) + "}";
    if (design.file->chosen) {
      extra += ",\"chosen\":[";
      for (std::size_t i = 0; i < design.file->chosen->size(); ++i) {
        if (i > 0) extra += ',';
        Quote(extra, engine::format::Shortest((*design.file->chosen)[i]));
      }
      extra += "]";
    }
  } else {
    const paramfile::ParseResult parsed = paramfile::Parse(text);
    if (!parsed.set) {
      return Answer("{\"refusal\":" + Quoted(paramfile::ImportRefusalText({}, parsed.error)) + "}",
                    2);
    }
    inputs = *parsed.set;
  }
  engine::DesignState next = state;
  const paramfile::ImportResult loaded = paramfile::ApplyImport(next, inputs);
  if (!loaded.ok()) {
    return Answer("{\"refusal\":" + Quoted(paramfile::ImportRefusalText({}, loaded.error)) + "}",
                  2);
  }
  engine::EnterAsShown(next, loaded.updates);
  state = next;
  return Answer("{\"refusal\":null,\"updates\":" + Updates(loaded.updates) + extra + "}");
}

// The assistant's ranked table for the calculated record.
int UC_EXPORT(uc_advise)(int seriesIndex, int freeRp, int chemistryIndex, int count) {
  const std::optional<advisor::Series> series = SeriesOf(seriesIndex);
  const std::optional<advisor::Chemistry> chemistry = ChemistryOf(chemistryIndex);
  if (!series || !chemistry || count < 1) return Answer("null", 1);
  const double spread = freeRp != 0 ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;
  advice = report::Advise(state, *series, static_cast<std::size_t>(count), spread, {}, *chemistry);
  std::string json = "{\"dividers\":[";
  for (std::size_t r = 0; r < advice.dividers.size(); ++r) {
    const advisor::DividerChoice& d = advice.dividers[r];
    if (r > 0) json += ',';
    json += Items({SingleText(d.rs1), SingleText(d.rs2), SingleText(d.rs3), SingleText(d.rs4),
                   Level(d.vch), Deviation(d.vch, state.pVch), Level(d.voc),
                   Deviation(d.voc, state.pVoc), Level(d.vf), Deviation(d.vf, state.pVf)});
  }
  json += "],\"positive\":";
  json += state.pVch > 0 && state.pVoc > 0 && state.pVf > 0 ? "true" : "false";
  json += ",\"gain\":";
  if (advice.gain) {
    const advisor::GainChoice& g = *advice.gain;
    json += Items({SingleText(g.rg1), SingleText(g.rg2), Level(g.itc), Deviation(g.itc, state.pItc),
                   Level(g.ibulk), Deviation(g.ibulk, state.pIbulk)});
  } else {
    json += "null";
  }
  json += ",\"overcharge\":";
  if (advice.overcharge) {
    const advisor::OverchargeChoice& o = *advice.overcharge;
    json += Items({SingleText(o.rovc2), Level(o.ioct), Deviation(o.ioct, state.pIoct)});
  } else {
    json += "null";
  }
  const std::vector<advisor::OverchargeChoice> pairs =
      advisor::BestOverchargePair(state, *series, 1);
  json += ",\"pair\":";
  if (!pairs.empty() && (!advice.overcharge || pairs.front().error < advice.overcharge->error)) {
    const advisor::OverchargeChoice& p = pairs.front();
    json += Items(
        {SingleText(p.rovc1), SingleText(p.rovc2), Level(p.ioct), Deviation(p.ioct, state.pIoct)});
  } else {
    json += "null";
  }
  json += ",\"spread\":" + Quoted(engine::format::Significant(advisor::kRpSpread * 100, 3) + "%");
  return Answer(json + "}");
}

// The texts "采用" puts into the seven final lists for one divider of the
// last advice; status 1 when there is no such choice.
int UC_EXPORT(uc_pick_texts)(int divider) {
  if (divider < 0) return Answer("null", 1);
  const std::optional<report::Picks> picks =
      report::PicksOf(advice, static_cast<std::size_t>(divider));
  if (!picks) return Answer("null", 1);
  return Answer(Updates(report::PickTexts(*picks)));
}

// The report of the record's picks in one of the writers' forms (0 text,
// 1 JSON, 2 CSV, 3 the BOM CSV, 4 the design file, 5 the twelve-line
// file). Status 3 with the refusal as the answer's text.
int UC_EXPORT(uc_document)(int format, int seriesIndex, int freeRp, int chemistryIndex,
                           double tolerance, const char* fileName, const char* date) {
  const std::optional<advisor::Series> series = SeriesOf(seriesIndex);
  const std::optional<advisor::Chemistry> chemistry = ChemistryOf(chemistryIndex);
  if (!series || !chemistry) return Answer("", 1);
  if (format == 5) {
    const paramfile::ParameterSet set = paramfile::FromState(state);
    if (paramfile::FirstUnwritableLine(set) != 0) return Answer("", 3);
    return Answer(paramfile::Serialize(set));
  }
  if (format == 4) {
    report::DesignFile file;
    file.inputs = engine::InputsOf(state);
    file.chosen = std::array<double, 7>{state.pFRS1, state.pFRS2, state.pFRS3,  state.pFRS4,
                                        state.pFRG1, state.pFRG2, state.pFROVC2};
    file.settings = {*series, freeRp != 0, *chemistry, tolerance};
    file.hasSettings = true;
    if (!report::UnwritableKey(file).empty()) return Answer("", 3);
    return Answer(report::WriteDesignFile(file));
  }
  advisor::Judgement judgement;
  judgement.chemistry = *chemistry;
  judgement.tolerances.resistor = tolerance;
  report::Settings settings;
  settings.series = *series;
  settings.rpSpread = freeRp != 0 ? std::numeric_limits<double>::infinity() : advisor::kRpSpread;
  settings.fileName = fileName;
  settings.date = date;
  settings.version = uc3909::kVersion;
  const report::Built built = report::Build(state, judgement, settings);
  if (!built.report) return Answer(built.refusal, 3);
  switch (format) {
    case 0:
      return Answer(report::Text(*built.report));
    case 1:
      return Answer(report::Json(*built.report));
    case 2:
      return Answer(report::Csv(*built.report));
    case 3:
      return Answer(report::BomCsv(*built.report));
    default:
      return Answer("", 1);
  }
}

// What `uc3909 --report FILE` prints for a file of this text, through the
// command line's own path (format as in uc_document, 0 to 3); freeRp,
// chemistry, series and tolerance < 0 leave the design file's setting (or
// the default). The status is the command line's exit status; on a refusal
// the answer is its message.
int UC_EXPORT(uc_report_file)(const char* bytes, std::size_t length, const char* fileName,
                              int format, int seriesIndex, int freeRp, int chemistryIndex,
                              double tolerancePercent) {
  cli::ReportOptions options;
  options.file = fileName;
  if (seriesIndex >= 0) options.series = SeriesOf(seriesIndex);
  if (freeRp >= 0) options.freeRp = freeRp != 0;
  if (chemistryIndex >= 0) options.chemistry = ChemistryOf(chemistryIndex);
  if (tolerancePercent >= 0) options.tolerancePercent = tolerancePercent;
  static constexpr cli::Format kFormats[] = {cli::Format::Text, cli::Format::Json, cli::Format::Csv,
                                             cli::Format::Bom};
  if (format < 0 || format > 3) return Answer("", cli::kExitUsage);
  options.format = kFormats[format];
  const cli::Program program{"uc3909", false, {}};
  fileio::BytesRead read;
  read.bytes.assign(bytes, length);
  cli::Made made = cli::MakeReport(options, program, read);
  if (made.status != cli::kExitOk) return Answer(std::move(made.message), made.status);
  return Answer(std::move(made.bytes));
}

}  // extern "C"
