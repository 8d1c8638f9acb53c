#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "report/report.h"
#include "report/rows.h"

namespace report {
namespace {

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

std::string Indent(int depth) {
  return std::string(static_cast<std::size_t>(depth) * 2, ' ');
}

// The rows nested by their paths: a node is a value (one row), an object of
// members, or a list of elements, in the order the rows first name them.
struct Node {
  std::string key;
  const DataRow* row = nullptr;  // a value or a finding
  bool list = false;
  bool oneLine = false;
  std::vector<std::unique_ptr<Node>> children;

  // A member is found by its key; an element only while its rows follow
  // one another, so two findings of one id stay two elements.
  Node& Child(const std::string& name, bool element) {
    if (element) {
      if (!children.empty() && children.back()->key == name) return *children.back();
    } else {
      for (const auto& c : children) {
        if (c->key == name) return *c;
      }
    }
    children.push_back(std::make_unique<Node>());
    children.back()->key = name;
    return *children.back();
  }
};

void Insert(Node& root, const DataRow& row) {
  Node* node = &root;
  for (std::size_t i = 0; i < row.path.size(); ++i) {
    const bool nextIsElement = i + 1 < row.path.size() && row.path[i + 1].element;
    node = &node->Child(row.path[i].key, row.path[i].element);
    if (nextIsElement || row.kind == Kind::EmptyList) node->list = true;
    if (i == 0 && row.oneLine) node->oneLine = true;
  }
  if (row.kind != Kind::EmptyList) node->row = &row;
}

std::string Value(const DataRow& row) {
  switch (row.kind) {
    case Kind::Number:
      return row.value;
    case Kind::Word:
      return Quote(row.value);
    case Kind::Finding:
      return "{" + Quote("id") + ": " + Quote(row.path.back().key) + ", " + Quote("level") + ": " +
             Quote(row.level) + ", " + Quote("text") + ": " + Quote(row.label) + "}";
    case Kind::None:
    case Kind::EmptyList:
      break;
  }
  return "null";  // JSON has no infinities or NaN; no number is null
}

// Objects nested two deep and more (a band, a list's element) stand on one
// line, as does a section marked so; the rest one member a line.
std::string Write(const Node& node, int depth) {
  if (node.row) return Value(*node.row);
  if (node.children.empty()) return node.list ? "[]" : "{}";
  const bool oneLine = !node.list && (depth >= 2 || node.oneLine);
  std::string out = node.list ? "[" : "{";
  bool first = true;
  for (const auto& child : node.children) {
    out += first ? "" : ",";
    if (oneLine) {
      out += first ? "" : " ";
    } else {
      out.append("\n").append(Indent(depth + 1));
    }
    if (!node.list) out += Quote(child->key) + ": ";
    out += Write(*child, depth + 1);
    first = false;
  }
  if (!oneLine) out.append("\n").append(Indent(depth));
  return out + (node.list ? "]" : "}");
}

}  // namespace

std::string Json(const Report& report) {
  const std::vector<DataRow> rows = Rows(report.data);
  Node root;
  for (const DataRow& row : rows) Insert(root, row);
  return Write(root, 0) + "\n";
}

}  // namespace report
