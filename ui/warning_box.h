#pragma once

// The warning box every refusal and failure is told in: the warning icon, the
// title "错误提示", one OK button, and the reason as informative text.

#include <QString>

#include <string_view>

class QWidget;

namespace ui {

inline constexpr std::string_view kWarningTitle = "错误提示";

// Shows the box modally over `parent` and returns once it is closed.
void ShowWarning(QWidget* parent, const QString& text, const QString& reason = {});

}  // namespace ui
