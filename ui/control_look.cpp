#include "ui/control_look.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "ui/look.h"
#include "ui/painted_controls.h"
#include "ui/qt_text.h"

namespace ui {
namespace {

using layout::Kind;

constexpr QRgb kRejectedText = qRgb(255, 0, 0);
constexpr QRgb kRedButtonBack = qRgb(255, 0, 0);
constexpr QRgb kFrameCaption = qRgb(0, 0, 0);

// What each kind of control is painted in: back and text, as system colour
// roles or fixed colours.
struct Paint {
  std::optional<SystemColour> role;
  QRgb fixed = 0;

  QColor Color() const { return role ? SystemColor(*role) : QColor(fixed); }
};

constexpr Paint Role(SystemColour role) {
  return Paint{role, 0};
}
constexpr Paint Fixed(QRgb rgb) {
  return Paint{std::nullopt, rgb};
}

struct KindLook {
  Kind kind;
  Paint back;
  Paint text;
};

// clang-format off
const std::array kKindLooks{
  KindLook{Kind::Frame,           Role(SystemColour::InactiveTitleBar), Fixed(kFrameCaption)},
  KindLook{Kind::QuantityName,    Role(SystemColour::WindowFrame),      Role(SystemColour::Highlight)},
  KindLook{Kind::ResistorName,    Role(SystemColour::ButtonFace),       Role(SystemColour::ButtonText)},
  KindLook{Kind::Unit,            Role(SystemColour::ScrollBar),        Role(SystemColour::Highlight)},
  KindLook{Kind::UnitLeft,        Role(SystemColour::ScrollBar),        Role(SystemColour::Highlight)},
  KindLook{Kind::Result,          Role(SystemColour::ButtonFace),       Role(SystemColour::ButtonText)},
  KindLook{Kind::Entry,           Role(SystemColour::ButtonShadow),     Role(SystemColour::WindowText)},
  KindLook{Kind::List,            Role(SystemColour::ButtonShadow),     Role(SystemColour::WindowText)},
  KindLook{Kind::RedButton,       Fixed(kRedButtonBack),                Role(SystemColour::ButtonText)},
  KindLook{Kind::HighlightButton, Role(SystemColour::Highlight),        Role(SystemColour::ButtonText)},
  KindLook{Kind::VerticalLine,    Role(SystemColour::InactiveTitleBar), Role(SystemColour::WindowText)},
  KindLook{Kind::HorizontalLine,  Role(SystemColour::InactiveTitleBar), Role(SystemColour::WindowText)},
};
// clang-format on

// The frame whose caption is in the button text colour rather than black.
constexpr std::string_view kButtonTextFrame = "Frame3";

const KindLook* LookOf(Kind kind) {
  for (const KindLook& look : kKindLooks) {
    if (look.kind == kind) return &look;
  }
  return nullptr;
}

// A palette with one back and one text colour in every role a control
// paints with: enabled, the text kept readable; disabled, the back washed
// out and the text greyed into it, so that a stage shows at a glance.
QPalette MakePalette(const QColor& back, const QColor& text) {
  QPalette p = QApplication::palette();
  const QColor readable = Readable(text, back);
  const QColor greyBack = GreyedBack(back);
  const QColor greyed = Greyed(text, greyBack);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
      p.setColor(group, role, disabled ? greyBack : back);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      p.setColor(group, role, disabled ? greyed : readable);
    }
    const QColor highlight = p.color(group, QPalette::Highlight);
    p.setColor(group, QPalette::HighlightedText,
               Readable(p.color(group, QPalette::HighlightedText), highlight));
  }
  return p;
}

QLabel* MakeLabel(QWidget* parent, const layout::Control& c, const QFont& font) {
  auto* label = new FittedLabel(parent);
  label->setFrameShape(QFrame::Box);
  label->setFrameShadow(QFrame::Plain);
  label->setLineWidth(1);
  const bool left = c.kind == Kind::Result || c.kind == Kind::UnitLeft;
  label->setAlignment(left ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter);
  label->setIndent(left ? 2 : 0);
  label->setAutoFillBackground(true);
  label->setGeometry(c.x, c.y, c.width, c.height);
  SetFittedText(label, ToQ(c.caption), font);
  return label;
}

}  // namespace

ControlLooks::ControlLooks() = default;
ControlLooks::~ControlLooks() = default;

const QPalette& ControlLooks::PaletteOf(Kind kind) {
  std::optional<QPalette>& p = palettes_[static_cast<std::size_t>(kind)];
  if (!p) {
    const KindLook* look = LookOf(kind);
    p = MakePalette(look->back.Color(), look->text.Color());
  }
  return *p;
}

QWidget* ControlLooks::Make(QWidget* parent, const layout::Control& c) {
  switch (c.kind) {
    case Kind::Picture: {
      auto* picture = new PictureLabel(parent);
      picture->setGeometry(c.x, c.y, c.width, c.height);
      picture->lower();
      return picture;
    }
    case Kind::Banner: {
      auto* banner = new QLabel(parent);
      banner->setFrameShape(QFrame::Box);
      banner->setFrameShadow(QFrame::Plain);
      banner->setAlignment(Qt::AlignCenter);
      banner->setFont(WindowFont(FontRole::Banner));
      banner->setText(ToQ(c.caption));
      // The picture beneath is light everywhere; text in the window text
      // colour reads on it.
      QPalette p = banner->palette();
      p.setColor(QPalette::WindowText,
                 Readable(SystemColor(SystemColour::WindowText), QColor(208, 219, 230)));
      banner->setPalette(p);
      banner->move(c.x, c.y);
      // The banner takes the size of its text.
      banner->adjustSize();
      return banner;
    }
    case Kind::VerticalLine:
    case Kind::HorizontalLine: {
      auto* line = new QFrame(parent);
      line->setFrameShape(c.kind == Kind::VerticalLine ? QFrame::VLine : QFrame::HLine);
      line->setFrameShadow(QFrame::Plain);
      line->setLineWidth(1);
      line->setPalette(PaletteOf(c.kind));
      line->setGeometry(c.x, c.y, c.width, c.height);
      return line;
    }
    case Kind::Frame: {
      auto* frame = new QGroupBox(ToQ(c.caption), parent);
      frame->setPalette(
          c.name == kButtonTextFrame
              ? MakePalette(LookOf(c.kind)->back.Color(), SystemColor(SystemColour::ButtonText))
              : PaletteOf(c.kind));
      frame->setAutoFillBackground(true);
      frame->setGeometry(c.x, c.y, c.width, c.height);
      return frame;
    }
    case Kind::QuantityName:
    case Kind::ResistorName:
    case Kind::Unit:
    case Kind::UnitLeft:
    case Kind::Result: {
      QLabel* label = MakeLabel(parent, c, parent->font());
      label->setPalette(PaletteOf(c.kind));
      return label;
    }
    case Kind::Entry: {
      auto* edit = new QLineEdit(parent);
      edit->setPalette(PaletteOf(c.kind));
      edit->setGeometry(c.x, c.y, c.width, c.height);
      edit->setText(ToQ(c.caption));
      return edit;
    }
    case Kind::List: {
      auto* list = new QComboBox(parent);
      list->setPalette(PaletteOf(c.kind));
      // Editable through a line edit of its own. setEditable(true) would
      // also build the popup and a completer on the list's items, only for
      // the completer to be thrown away below; a line edit that already has
      // a completer gets none built, and the popup is built when first shown.
      if (!placeholder_) placeholder_ = std::make_unique<QCompleter>();
      auto* edit = new QLineEdit(list);
      edit->setCompleter(placeholder_.get());
      list->setLineEdit(edit);
      // Typed text is a value, never a new item; and no completion, which
      // would change the text behind the user's back.
      list->setInsertPolicy(QComboBox::NoInsert);
      list->setCompleter(nullptr);
      list->setGeometry(c.x, c.y, c.width, c.height);
      list->setEditText(ToQ(c.caption));
      return list;
    }
    case Kind::RedButton:
    case Kind::HighlightButton: {
      auto* button = new PaintedButton(ToQ(c.caption), parent);
      button->setAutoDefault(false);
      if (c.kind == Kind::RedButton) button->setFont(WindowFont(FontRole::RedButton));
      button->setPalette(PaletteOf(c.kind));
      button->setGeometry(c.x, c.y, c.width, c.height);
      return button;
    }
  }
  return nullptr;
}

QPalette RejectedPalette(QPalette p) {
  const QColor red = Readable(QColor(kRejectedText), p.color(QPalette::Active, QPalette::Base));
  p.setColor(QPalette::Active, QPalette::Text, red);
  p.setColor(QPalette::Inactive, QPalette::Text, red);
  // The mark stays while its control is disabled by a stage.
  p.setColor(QPalette::Disabled, QPalette::Text, red);
  return p;
}

}  // namespace ui
