#pragma once

#include <optional>

class FacilitySession;
class QWidget;

// The fee dictionaries as pickers: the list opens modally with "&Wybierz", positioned on
// `current`, and gives the chosen key; nothing when it was closed without choosing.
std::optional<int> pickFeeType(QWidget *parent, FacilitySession &session, std::optional<int> current = {});
std::optional<int> pickFeeCategory(QWidget *parent, FacilitySession &session, std::optional<int> current = {});
