/*
 * Holds the registered picker in one function-local static, created at first use.
 */
#include "GuardianPicker.h"

namespace {

GuardianPicker &slot()
{
    static GuardianPicker picker;
    return picker;
}

} // namespace

void registerGuardianPicker(GuardianPicker picker)
{
    slot() = std::move(picker);
}

const GuardianPicker &guardianPicker()
{
    return slot();
}
