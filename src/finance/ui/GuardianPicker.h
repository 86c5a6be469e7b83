#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class FacilitySession;

// The guardian list as a picker (modal, positioned on `current`, the chosen account back), for the
// picker buttons of the payment, advance and calculation windows. The guardian windows register
// it; without one the buttons are hidden and the drop-down lists are the only choice.
using GuardianPicker =
    std::function<std::optional<int>(QWidget *parent, FacilitySession &session, std::optional<int> current)>;
void registerGuardianPicker(GuardianPicker picker);
const GuardianPicker &guardianPicker();
