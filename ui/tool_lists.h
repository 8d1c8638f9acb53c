#pragma once

// The lists both tool dialogs offer, in the order they offer them, with the
// names the advisor and the report give each choice.

#include <array>

#include "advisor/advisor.h"
#include "advisor/limits.h"

class QComboBox;

namespace ui {

inline constexpr std::array kSeriesChoices{advisor::Series::Table, advisor::Series::E12,
                                           advisor::Series::E24,   advisor::Series::E48,
                                           advisor::Series::E96,   advisor::Series::E192};
inline constexpr std::array kChemistryChoices{advisor::Chemistry::Agm, advisor::Chemistry::Gel,
                                              advisor::Chemistry::Flooded};

void AddSeriesItems(QComboBox* list);     // "标准值表", "E12", ... "E192"
void AddChemistryItems(QComboBox* list);  // "阀控式(AGM)", "胶体", "富液式"

advisor::Series SeriesAt(const QComboBox* list);
advisor::Chemistry ChemistryAt(const QComboBox* list);

}  // namespace ui
