#pragma once

// Controls that paint their own look instead of asking a style sheet or
// holding a picture. None declares Q_OBJECT: each adds no signal, slot or
// property, and so each still reports its base class as its class name.

#include <QLabel>
#include <QPushButton>

namespace ui {

// A push button in its palette's colours whatever the platform style: the
// face in the Button colour, the caption in ButtonText of the state's colour
// group, a darker face while pressed and a frame in the caption colour while
// it has focus. Platform styles paint buttons in their own colours whatever
// the palette says; a style sheet would, but switching one on costs every
// control of the window a detour through the style-sheet style.
// A caption in the face of the controls around it at another size (the red
// buttons') is drawn in their font under a scale, so that the window's text
// needs one font engine fewer.
class PaintedButton : public QPushButton {
 public:
  PaintedButton(const QString& caption, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A label whose text, where it is wider than the label can show, is drawn
// condensed: its own font under a horizontal scale. A stretched font would
// show the same, but each stretch is a font engine of its own, and each
// engine costs fontconfig's matching and FreeType's set-up; the scale draws
// with the engine the font already has.
class FittedLabel : public QLabel {
 public:
  explicit FittedLabel(QWidget* parent);

  // The horizontal scale the text is drawn under: 1, or less to condense.
  qreal textScale() const { return scale_; }
  void setTextScale(qreal scale);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal scale_ = 1;
};

// The decorative picture beneath every control, drawn straight into the
// window on each paint instead of held as a pixmap of its whole size (2.5 MiB
// at scale 1, four times that at scale 2) for the window's life.
class PictureLabel : public QLabel {
 public:
  explicit PictureLabel(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
